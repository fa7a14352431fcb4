/*
 * Holds the one pool of parameter instances, built on the first call and shared by every
 * GetParameterType instantiation.
 */
#include "analytics/AnalyticParameterTypes.h"

#include "core/events/Event.h"

namespace TBAnalytics::Analytics::AnalyticParameterTypes::detail {

std::map<std::type_index, std::unique_ptr<BaseParameterType>>& TypesPool() {
    static TBCore::Events::NeverDestroyed<std::map<std::type_index, std::unique_ptr<BaseParameterType>>> s_typesPool;
    return s_typesPool.Get();
}

}  // namespace TBAnalytics::Analytics::AnalyticParameterTypes::detail
