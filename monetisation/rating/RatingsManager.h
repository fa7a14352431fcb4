// The rate-us prompt's gate: it asks once per install, only on an install
// that has not been updated, once enough games have been played and while
// the settings switch it on. The prompt counts as asked only once its pop-up
// opened, so a missing template leaves it for a later call. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace TBRating::Rating {

class RatingsManager {
public:
    static constexpr const char* kTypeName = "TBRating.Rating.RatingsManager";

    // What the scene's rating interface supplies.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // The rating pop-up's template path; none when not set.
        virtual std::optional<std::string> GetRatingTemplateObject() const = 0;
    };

    // The delegate stays in the first scene for the process.
    void Initialise(IDelegate* del) { m_delegate = del; }
    void TryShowRatingsPopUp();

private:
    static bool MayAsk();

    IDelegate* m_delegate = nullptr;
};

}  // namespace TBRating::Rating
