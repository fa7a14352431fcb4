// The bank manager's wrapper of the bank and currency requests.
#pragma once

#include <memory>
#include <vector>

#include "server/requests/BaseServer.h"

namespace TBServer::Requests {

class Currency;

class BankServer : public BaseServer {
public:
    static constexpr const char* kTypeName = "TBServer.Requests.BankServer";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GetBankSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler) = 0;
        virtual void GetBankFail() = 0;
        // One entry per hit of the answer, null where a hit is not a currency.
        virtual void GetCurrenciesSuccess(std::vector<std::shared_ptr<Currency>> currencies) = 0;
        virtual void GetCurrenciesFail() = 0;
    };

    // The delegate is the owner, which outlives its wrapper.
    explicit BankServer(IDelegate& del);

    // cacheTime in milliseconds.
    void GetBank(int32_t cacheTime);
    void GetCurrencies();

private:
    void GetBankSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void GetBankCacheSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void GetBankFail();
    void GetCurrenciesSuccess(std::shared_ptr<ResponseObjectHandler> handler);
    void GetCurrenciesFail();

    IDelegate* m_delegate;
};

}  // namespace TBServer::Requests
