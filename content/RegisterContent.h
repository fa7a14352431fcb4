// Registers the game's content with the engine: scenes, templates and assets.
// Called once by the program and by tests before the first scene loads;
// nothing registers itself from a static constructor.
#pragma once

void RegisterContent();
