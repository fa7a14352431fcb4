#include "content/RegisterContent.h"

#include "content/audio/GameAudio.h"
#include "content/localisation/LocalisationFiles.h"
#include "content/scenes/BootScene.h"

void RegisterContent() {
    Content::GameAudio::RegisterClips();
    Content::LocalisationFiles::Register();
    Content::BootScene::Register();
}
