// Mirrors the player's bank held by the back end: keeps the latest bank
// answer and answers the balance of a currency. The market adds the ledger's
// pending sums to these balances. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "server/requests/BankServer.h"

namespace TBServer::Requests {
class Bank;
class Currency;
}  // namespace TBServer::Requests

namespace TBMarket::Market {

class BankManager : public TBServer::Requests::BankServer::IDelegate {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.BankManager";

    using ResponseObjectHandler = TBServer::Server::ResponseObjectHandler;
    using Bank = TBServer::Requests::Bank;
    using Currency = TBServer::Requests::Currency;

    BankManager();
    ~BankManager() override;
    BankManager(const BankManager&) = delete;
    BankManager& operator=(const BankManager&) = delete;

    // Requests the bank and the currencies, and again for each new player.
    void Initialise();

    // Null before the first bank answer.
    std::shared_ptr<Bank> GetBankObjectFromCache() const;
    // 0 without a bank or without that code.
    int64_t GetCurrencyBalance(const std::string& currencyCode) const;

    void GetBankSuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) override;
    void GetBankFail() override;
    void GetCurrenciesSuccess(std::vector<std::shared_ptr<Currency>> currencies) override;
    void GetCurrenciesFail() override;

private:
    void HandleNewPlayer();
    void RequestBankAndCurrencies();

    std::unique_ptr<TBServer::Requests::BankServer> m_bankServer;
    std::shared_ptr<ResponseObjectHandler> m_responseObjectHandler;
    TBCore::Events::Subscription m_onNewPlayer;
};

}  // namespace TBMarket::Market
