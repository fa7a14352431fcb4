// Templates and assets by resource path, and copies of live objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/objects/Cloneable.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Resources.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Tests building objects from registered templates, loading text and files by path, and copying
// live object trees. Popup's Awake writes its object's name and title into this one list, which
// lasts for the whole process and shows both how often Awake ran and what was already filled in by
// then. BuildPopup serves as a registered template in one test and as a direct builder of the
// original in another, where the list is cleared before the copy is made.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Popup : public Cloneable<Popup> {
public:
    void Awake() override { Calls().push_back("Awake " + GetName() + " title=" + title); }
    // Names the members that point at other objects. Instantiate uses it to turn a reference
    // inside the copied tree into one to the matching copy; a member left out here would not be
    // remapped.
    static constexpr auto References() { return ReferenceList(&Popup::button); }

    std::string title;
    Ref<GameObject> button;
};

// Has no clone hook, so Instantiate leaves it out of the copy and logs that it did.
class Plain : public Component {};

// Derives from a cloneable class without declaring itself one.
class UndeclaredPopup : public Popup {};

GameObject& BuildPopup(GameObject* parent) {
    GameObject& root = GameObject::Create("PopUpSettings", parent);
    GameObject& button = GameObject::Create("Close", &root);
    auto& popup = root.AddComponent<Popup>();
    // Set after AddComponent has returned. When the builder runs as a template, Awake waits until
    // the tree is complete and so sees this title.
    popup.title = "Settings";
    popup.button = &button;
    return root;
}

}  // namespace

TEST(Resources, TemplatesAreFoundIgnoringCaseAndWakeOnceBuilt) {
    testsupport::TestEngine engine;
    Resources::RegisterTemplate("Prefabs/Popups/PopUpSettings", BuildPopup);
    EXPECT_TRUE(Resources::HasTemplate("prefabs/popups/popupsettings"));
    // Only a full path matches; a folder on the way to a template is not one itself.
    EXPECT_FALSE(Resources::HasTemplate("Prefabs/Popups"));

    GameObject& canvas = GameObject::Create("Canvas");
    GameObject* popup = Instantiate("PREFABS/Popups/PopUpSettings", &canvas);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), &canvas);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake PopUpSettings title=Settings"}));
    EXPECT_EQ(popup->GetTransform().Find("Close")->GetGameObject().GetName(), "Close");
}

TEST(Resources, MissingOrFailingTemplatesAnswerNull) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    // The return type is spelled out because a body that only throws would be deduced as void. The
    // exception ends inside Instantiate, which logs it with the path and answers null.
    Resources::RegisterTemplate("Broken", [](GameObject*) -> GameObject& { throw std::runtime_error("bad template"); });
    EXPECT_EQ(Resources::Instantiate("Nowhere"), nullptr);
    EXPECT_EQ(Resources::Instantiate("broken"), nullptr);
    EXPECT_TRUE(log.Contains("no template at 'Nowhere'"));
    EXPECT_TRUE(log.Contains("template 'broken' threw: bad template"));
}

TEST(Resources, TextAndFileAssets) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    // The process id keeps test programs running side by side from sharing the file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qh_resources_" + std::to_string(::getpid()) + ".bin");
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // after "a". The load must return all four bytes unchanged.
    const std::string bytes("a\0b\xff", 4);
    Resources::RegisterText("Configs/Localisation/Localisation_en", "{\"hello\":\"Hello\"}");
    Resources::RegisterFile("Data/Blob", file);
    Resources::RegisterFile("Data/Absent", file.string() + ".absent");

    // Registered before the file exists: it is read on first load.
    { std::ofstream(file, std::ios::binary) << bytes; }
    EXPECT_EQ(Resources::LoadText("configs/localisation/LOCALISATION_EN"), "{\"hello\":\"Hello\"}");
    EXPECT_EQ(Resources::LoadText("Data/Blob"), bytes);
    std::filesystem::remove(file);
    EXPECT_EQ(Resources::LoadText("Data/Blob"), bytes);  // kept after the first read
    // A registered path whose file is absent and a path nobody registered give the same empty
    // answer.
    EXPECT_EQ(Resources::LoadText("Data/Absent"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Data/Unknown"), std::nullopt);
    EXPECT_TRUE(Resources::HasAsset("DATA/BLOB"));
    EXPECT_TRUE(log.Contains("cannot read"));

    Resources::UnloadUnusedAssets();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::UnloadUnusedAssetsCount(), 2);
}

TEST(Instantiate, CopiesALiveTreeAndRemapsReferencesInsideIt) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    GameObject& original = BuildPopup(nullptr);
    original.SetTag("Menu");
    original.SetLayer(5);
    original.AddComponent<Plain>();
    original.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    GameObject& hiddenChild = GameObject::Create("Hidden", &original);
    hiddenChild.SetActive(false);
    // Drops what building the original recorded, so the check below sees the copy's Awake alone.
    Calls().clear();

    GameObject& copy = Instantiate(original);
    // A copy of a live object gets the suffix, while one built from a template keeps its plain
    // name. The suffix is in place before Awake, as the recorded call shows.
    EXPECT_EQ(copy.GetName(), "PopUpSettings(Clone)");
    EXPECT_EQ(copy.GetTag(), "Menu");
    EXPECT_EQ(copy.GetLayer(), 5);
    EXPECT_EQ(copy.GetTransform().GetPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
    // Close and Hidden: inactive children are copied too and stay inactive.
    EXPECT_EQ(copy.GetTransform().GetChildCount(), 2);
    EXPECT_FALSE(copy.GetTransform().Find("Hidden")->GetGameObject().activeSelf());

    auto* popup = copy.GetComponent<Popup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title, "Settings");
    // Compares addresses, since both buttons are named Close: the copy must point at its own child
    // and not at the original's.
    EXPECT_EQ(popup->button.Get(), &copy.GetTransform().Find("Close")->GetGameObject());
    EXPECT_EQ(copy.GetComponent<Plain>(), nullptr);
    EXPECT_TRUE(log.Contains("without a clone hook"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake PopUpSettings(Clone) title=Settings"}));

    // Referring to the component answers the copy's counterpart.
    GameObject& holder = GameObject::Create("Holder");
    // Passing a component copies its whole object and answers the matching component of the copy.
    // The new parent leaves the local position as it was.
    Popup* second = Instantiate(*original.GetComponent<Popup>(), &holder);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(&second->GetGameObject().GetTransform().GetParent()->GetGameObject(), &holder);
    EXPECT_EQ(second->GetTransform().GetLocalPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
}

TEST(Instantiate, LeavesOutAComponentWhoseClassDidNotDeclareItselfCloneable) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    GameObject& original = GameObject::Create("Original");
    original.AddComponent<UndeclaredPopup>();

    GameObject& copy = Instantiate(original);
    EXPECT_EQ(copy.GetComponent<Popup>(), nullptr);
    EXPECT_TRUE(log.Contains("without a clone hook"));
}
