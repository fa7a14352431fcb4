// The product catalogue: products with what they cost, what they grant,
// their extra requirements and texts, object type "product", and the
// categories they are shown in, object type "product_category".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/utils/formats/Decimal.h"
#include "server/objects/FieldTraits.h"
#include "server/objects/ServerObjectDocument.h"

namespace TBServer::Requests {

class Product : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "product";

    // One price, in one currency.
    class Cost : public ServerObjectBase {
    public:
        int64_t value = 0;
        ServerString relatedObjectType;
        // The currency code paid in.
        ServerString relatedCode;
        ServerString id;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    // What buying the product grants.
    class SideEffect : public ServerObjectBase {
    public:
        int64_t quantity = 0;
        ServerString relatedObjectType;
        // The currency or item code granted.
        ServerString relatedCode;
        ServerString relatedObjectID;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    class ExtraData : public ServerObjectBase {
    public:
        ServerString costUrl;
        bool costFacebookShare = false;
        bool costFacebookInvite = false;
        bool costFacebookLike = false;
        bool costTwitterFollow = false;
        int32_t costChallengeCount = 0;
        int32_t costPointCount = 0;
        int32_t costStarCount = 0;
        int32_t rewardVideoRequirement = 0;
        int32_t levelUnlockRequirement = 0;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    class Descriptions : public ServerObjectBase {
    public:
        ServerString description1;
        ServerString description2;
        ServerString description3;
        ServerString description4;
        ServerString bannerText1;
        ServerString bannerText2;
        ServerString rosetteText1;
        ServerString rosetteText2;

        static const FieldTable& Fields();
        const FieldTable& GetFields() const override { return Fields(); }
    };

    ServerString clientID;
    // Bought through the platform store, not paid from the bank.
    bool requiresStoreReceipt = false;
    bool consumable = false;
    bool active = false;
    ServerString code;
    ServerString name;
    ServerString imageUrl;
    ServerString currencyCode;
    ServerString priceCountry;
    ServerString description;
    ServerString description2;
    ServerString description3;
    ServerString category;
    ServerString subcategory;
    ServerString productType;
    int32_t order = 0;
    ServerArray<std::shared_ptr<Cost>> costs;
    ServerArray<std::shared_ptr<SideEffect>> sideEffects;
    std::shared_ptr<ExtraData> extraData;
    std::shared_ptr<Descriptions> descriptions;
    bool showInShop = false;

    // Filled by the market from the platform store, never by the back end.
    std::string localizedPrice;
    TBCore::Utils::Decimal price;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

class ProductCategory : public ServerObjectDocument {
public:
    static constexpr const char* OBJECT_TYPE = "product_category";

    ServerString name;
    ServerString code;

    static const FieldTable& Fields();
    const FieldTable& GetFields() const override { return Fields(); }
};

}  // namespace TBServer::Requests
