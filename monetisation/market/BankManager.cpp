/*
 * Requests the player's bank and keeps the handler of the latest answer, from which balances are
 * read on demand. Fresh and cached answers replace the same handler, but only a fresh one is
 * announced to the market. Initialise must run before anything else makes a request, since it
 * creates the server object that sends them.
 */
#include "monetisation/market/BankManager.h"

#include <utility>

#include "monetisation/market/MarketEvents.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/events/ServerEvents.h"
#include "server/requests/Bank.h"
#include "server/requests/Currency.h"

namespace TBMarket::Market {

BankManager::BankManager() = default;
BankManager::~BankManager() = default;

void BankManager::Initialise() {
    m_bankServer = std::make_unique<TBServer::Requests::BankServer>(*this);
    RequestBankAndCurrencies();
    m_onNewPlayer = TBServer::Events::ServerEvents::NewPlayer.Subscribe([this](auto) { HandleNewPlayer(); });
}

void BankManager::HandleNewPlayer() { RequestBankAndCurrencies(); }

void BankManager::RequestBankAndCurrencies() {
    m_bankServer->GetBank(0);
    m_bankServer->GetCurrencies();
}

std::shared_ptr<BankManager::Bank> BankManager::GetBankObjectFromCache() const {
    if (m_responseObjectHandler == nullptr) return nullptr;
    // The answer's hit at index 0 is preferred; the helper object serves only when there is no
    // such hit.
    if (auto bank = m_responseObjectHandler->GetHitFromIndex<Bank>(0)) return bank;
    return m_responseObjectHandler->GetHelperObject<Bank>();
}

int64_t BankManager::GetCurrencyBalance(const std::string& currencyCode) const {
    const std::shared_ptr<Bank> bank = GetBankObjectFromCache();
    if (bank == nullptr || !bank->balances) return 0;
    const auto found = bank->balances->find(currencyCode);
    return found != bank->balances->end() ? found->second : 0;
}

void BankManager::GetBankSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_responseObjectHandler = std::move(handler);
    // Sent after the handler is stored, so a listener that asks for a balance reads the new bank.
    Events::MarketEvents::SendBankFetchedEvent();
}

void BankManager::GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) {
    m_responseObjectHandler = std::move(handler);
}

// The previous handler stays in place, so balances are still answered from the last bank received.
void BankManager::GetBankFail() {}

void BankManager::GetCurrenciesSuccess(std::vector<std::shared_ptr<Currency>> currencies) {
    // One event goes out per entry, so a list of three sends three and an empty list none; the
    // entries themselves are not read.
    for (size_t i = 0; i < currencies.size(); ++i) Events::MarketEvents::SendEventCurrencyUpdate();
}

void BankManager::GetCurrenciesFail() {}

}  // namespace TBMarket::Market
