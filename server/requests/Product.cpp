/*
 * Ties the back end's keys to the members of the product, its nested parts and the product
 * category. Product and ProductCategory are documents, so their tables extend the one from
 * ServerObjectDocument; the four nested classes derive from ServerObjectBase and list only their
 * own keys. The product's table refers to members of the nested types, whose own tables describe
 * their contents. Each table is a function-local static, built on the first call and shared from
 * then on.
 */
#include "server/requests/Product.h"

namespace TBServer::Requests {

// The "id" here is mapped by hand, since a cost is not a document and takes over no base table.
// Named is given where the key differs from the member name, as with "related_code" and
// relatedCode.
const FieldTable& Product::Cost::Fields() {
    static const FieldTable table({
        MapField("value", &Cost::value),
        MapField("related_object_type", &Cost::relatedObjectType).Named("relatedObjectType"),
        MapField("related_code", &Cost::relatedCode).Named("relatedCode"),
        MapField("id", &Cost::id),
    });
    return table;
}

// It shares "related_object_type" and "related_code" with Cost, but counts in "quantity" where
// Cost has "value", and refers to an object by "related_object_id".
const FieldTable& Product::SideEffect::Fields() {
    static const FieldTable table({
        MapField("quantity", &SideEffect::quantity),
        MapField("related_object_type", &SideEffect::relatedObjectType).Named("relatedObjectType"),
        MapField("related_code", &SideEffect::relatedCode).Named("relatedCode"),
        MapField("related_object_id", &SideEffect::relatedObjectID).Named("relatedObjectID"),
    });
    return table;
}

// The keys mix two styles: those starting with "cost_" use underscores and need Named, while
// "rewardVideoRequirement" and "levelUnlockRequirement" already match their members. Keep the
// spelling of each key when adding to or sorting the list.
const FieldTable& Product::ExtraData::Fields() {
    static const FieldTable table({
        MapField("cost_url", &ExtraData::costUrl).Named("costUrl"),
        MapField("cost_facebook_share", &ExtraData::costFacebookShare).Named("costFacebookShare"),
        MapField("cost_facebook_invite", &ExtraData::costFacebookInvite).Named("costFacebookInvite"),
        MapField("cost_facebook_like", &ExtraData::costFacebookLike).Named("costFacebookLike"),
        MapField("cost_twitter_follow", &ExtraData::costTwitterFollow).Named("costTwitterFollow"),
        MapField("cost_challenge_count", &ExtraData::costChallengeCount).Named("costChallengeCount"),
        MapField("cost_point_count", &ExtraData::costPointCount).Named("costPointCount"),
        MapField("cost_star_count", &ExtraData::costStarCount).Named("costStarCount"),
        MapField("rewardVideoRequirement", &ExtraData::rewardVideoRequirement),
        MapField("levelUnlockRequirement", &ExtraData::levelUnlockRequirement),
    });
    return table;
}

// The numbered keys are separate fields and not an array, so a further text needs its own member
// and its own line here.
const FieldTable& Product::Descriptions::Fields() {
    static const FieldTable table({
        MapField("description_1", &Descriptions::description1).Named("description1"),
        MapField("description_2", &Descriptions::description2).Named("description2"),
        MapField("description_3", &Descriptions::description3).Named("description3"),
        MapField("description_4", &Descriptions::description4).Named("description4"),
        MapField("banner_text_1", &Descriptions::bannerText1).Named("bannerText1"),
        MapField("banner_text_2", &Descriptions::bannerText2).Named("bannerText2"),
        MapField("rosette_text_1", &Descriptions::rosetteText1).Named("rosetteText1"),
        MapField("rosette_text_2", &Descriptions::rosetteText2).Named("rosetteText2"),
    });
    return table;
}

// Some keys stray from the usual pattern: "category_id" fills category, and "currencyCode" and
// "priceCountry" are spelled without underscores. The keys "description_2" and "description_3"
// also occur in Descriptions, but there they fill other members, one level down. The members
// localizedPrice and price are left out on purpose, because the market fills them from the
// platform store; mapping them would let back-end data into them.
const FieldTable& Product::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("client_id", &Product::clientID).Named("clientID"),
                                      MapField("requires_store_receipt", &Product::requiresStoreReceipt)
                                          .Named("requiresStoreReceipt"),
                                      MapField("consumable", &Product::consumable),
                                      MapField("active", &Product::active),
                                      MapField("code", &Product::code),
                                      MapField("name", &Product::name),
                                      MapField("image_url", &Product::imageUrl).Named("imageUrl"),
                                      MapField("currencyCode", &Product::currencyCode),
                                      MapField("priceCountry", &Product::priceCountry),
                                      MapField("description", &Product::description),
                                      MapField("description_2", &Product::description2).Named("description2"),
                                      MapField("description_3", &Product::description3).Named("description3"),
                                      MapField("category_id", &Product::category).Named("category"),
                                      MapField("sub_category", &Product::subcategory).Named("subcategory"),
                                      MapField("product_type", &Product::productType).Named("productType"),
                                      MapField("order", &Product::order),
                                      MapField("costs", &Product::costs),
                                      MapField("side_effects", &Product::sideEffects).Named("sideEffects"),
                                      MapField("extra_data", &Product::extraData).Named("extraData"),
                                      MapField("descriptions", &Product::descriptions),
                                      MapField("show_in_shop", &Product::showInShop).Named("showInShop"),
                                  });
    return table;
}

// It has the same two keys as InventoryCategory, yet is a document type of its own,
// "product_category" as against "inventory_item_category", so the two are not interchangeable.
const FieldTable& ProductCategory::Fields() {
    static const FieldTable table(ServerObjectDocument::Fields(),
                                  {
                                      MapField("name", &ProductCategory::name),
                                      MapField("code", &ProductCategory::code),
                                  });
    return table;
}

}  // namespace TBServer::Requests
