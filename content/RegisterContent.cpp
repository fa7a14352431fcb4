#include "content/RegisterContent.h"

#include "content/scenes/BootScene.h"

void RegisterContent() { Content::BootScene::Register(); }
