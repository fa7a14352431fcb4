#include "content/RegisterContent.h"

#include "content/localisation/LocalisationFiles.h"
#include "content/scenes/BootScene.h"

void RegisterContent() {
    Content::LocalisationFiles::Register();
    Content::BootScene::Register();
}
