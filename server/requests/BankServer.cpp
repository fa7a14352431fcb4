/*
 * Asks the economy requests for the player's bank and for the currencies, and passes the outcomes
 * to the delegate. Bank answers go on whole, with fresh and cached ones kept apart, while currency
 * answers are first reduced to a list of Currency records. The callbacks are guarded, so they do
 * not reach a wrapper that is gone.
 */
#include "server/requests/BankServer.h"

#include <utility>

#include "server/cache/CacheSearchCriteria.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/requests/Bank.h"
#include "server/requests/Currency.h"
#include "server/requests/Economy.h"
#include "server/requests/HitList.h"

namespace TBServer::Requests {

using Server::CacheSearchCriteria;

BankServer::BankServer(IDelegate& del) : BaseServer(kTypeName), m_delegate(&del) {}

void BankServer::GetBank(int32_t cacheTime) {
    auto hits = CacheSearchCriteria::Make<Bank>();
    // Bank is asked for twice, as the main hits and as a helper object, each with its own
    // criteria.
    std::vector<std::shared_ptr<CacheSearchCriteria>> helpers{CacheSearchCriteria::Make<Bank>()};
    BaseOptions options;
    options.cacheTimeOut = cacheTime;
    options.requestGroupId = GetRequestGroup();
    Economy::GetBank(options, std::move(hits), std::move(helpers), FailureWhileAlive([this] { GetBankFail(); }),
                     WhileAlive([this](auto handler) { GetBankSuccess(std::move(handler)); }),
                     WhileAlive([this](auto handler) { GetBankCacheSuccess(std::move(handler)); }));
}

void BankServer::GetCurrencies() {
    BaseOptions options;
    Economy::GetCurrencies(options, CacheSearchCriteria::Make<Currency>(),
                           FailureWhileAlive([this] { GetCurrenciesFail(); }),
                           WhileAlive([this](auto handler) { GetCurrenciesSuccess(std::move(handler)); }),
                           WhileAlive([this](auto handler) { GetCurrenciesSuccess(std::move(handler)); }));
}

void BankServer::GetBankSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->GetBankSuccess(std::move(handler));
}

void BankServer::GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_delegate->GetBankCacheSuccess(std::move(handler));
}

void BankServer::GetBankFail() {
    m_delegate->GetBankFail();
}

void BankServer::GetCurrenciesSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    // The delegate receives the typed records and never sees the answer itself.
    m_delegate->GetCurrenciesSuccess(HitList<Currency>(handler));
}

void BankServer::GetCurrenciesFail() {
    m_delegate->GetCurrenciesFail();
}

}  // namespace TBServer::Requests
