/*
 * Owns the event objects behind the gameplay hub and the functions that raise them. Each object
 * sits in file-local storage, is published through a static reference of the class, and is raised
 * by one Send function that does nothing else. No state is kept about what was sent, so the order
 * and number of events are entirely up to the callers. A new event needs four matching pieces: the
 * reference declared in the class, the storage, the definition binding the two, and a Send
 * function.
 */
#include "gameplay/events/GameplayEvents.h"

namespace {
using TBCore::Events::NeverDestroyed;

// These are constant-initialised, so they exist before any dynamic initialiser in the program
// runs. A type that needed run-time construction would fail to compile here.
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_dummyEvent;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_fireworksEvent;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_crossedFinishLineEvent;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_tutorialTriggered;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_tutorialShowTouchToGo;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_tutorialClearAll;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_trainSwapped;
// The one event here with a payload, so its storage type differs from its neighbours and has to
// match the reference bound to it below.
constinit NeverDestroyed<GameplayEvents::LevelCompleteEvent> s_gameComplete;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_claimedEarnings;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_levelComplete;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_stageComplete;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_gameOver;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_restartedGame;
constinit NeverDestroyed<GameplayEvents::BasicEvent> s_gameStarted;
}  // namespace

// Each reference is bound once and can't be pointed elsewhere later. Most of them share one type,
// so the compiler would accept a reference bound to the wrong storage; keep the pairs matched by
// name.
GameplayEvents::BasicEvent& GameplayEvents::DummyEvent = s_dummyEvent.Get();
GameplayEvents::BasicEvent& GameplayEvents::FireworksEvent = s_fireworksEvent.Get();
GameplayEvents::BasicEvent& GameplayEvents::CrossedFinishLineEvent = s_crossedFinishLineEvent.Get();
GameplayEvents::BasicEvent& GameplayEvents::TutorialTriggered = s_tutorialTriggered.Get();
GameplayEvents::BasicEvent& GameplayEvents::TutorialShowTouchToGo = s_tutorialShowTouchToGo.Get();
GameplayEvents::BasicEvent& GameplayEvents::TutorialClearAll = s_tutorialClearAll.Get();
GameplayEvents::BasicEvent& GameplayEvents::TrainSwapped = s_trainSwapped.Get();
GameplayEvents::LevelCompleteEvent& GameplayEvents::GameComplete = s_gameComplete.Get();
GameplayEvents::BasicEvent& GameplayEvents::ClaimedEarnings = s_claimedEarnings.Get();
GameplayEvents::BasicEvent& GameplayEvents::LevelComplete = s_levelComplete.Get();
GameplayEvents::BasicEvent& GameplayEvents::StageComplete = s_stageComplete.Get();
GameplayEvents::BasicEvent& GameplayEvents::GameOver = s_gameOver.Get();
GameplayEvents::BasicEvent& GameplayEvents::RestartedGame = s_restartedGame.Get();
GameplayEvents::BasicEvent& GameplayEvents::GameStarted = s_gameStarted.Get();

void GameplayEvents::SendDummyEvent() { DummyEvent.Raise(); }

void GameplayEvents::SendFireworksEvent() { FireworksEvent.Raise(); }

void GameplayEvents::SendCrossedFinishLineEvent() { CrossedFinishLineEvent.Raise(); }

void GameplayEvents::SendTutorialTriggeredoEvent() { TutorialTriggered.Raise(); }

void GameplayEvents::SendTutorialShowTouchToGoEvent() { TutorialShowTouchToGo.Raise(); }

void GameplayEvents::SendTutorialClearAllEvent() { TutorialClearAll.Raise(); }

void GameplayEvents::SendTrainSwappedEvent() { TrainSwapped.Raise(); }

// The status goes to the subscribers unchanged. This doesn't raise LevelComplete, which has its
// own sender and carries no status.
void GameplayEvents::SendGameComplete(LevelCompleteStatus status) { GameComplete.Raise(status); }

void GameplayEvents::SendClaimedEarnings() { ClaimedEarnings.Raise(); }

void GameplayEvents::SendLevelCompleteEvent() { LevelComplete.Raise(); }

void GameplayEvents::SendStageCompleteEvent() { StageComplete.Raise(); }

void GameplayEvents::SendGameOverEvent() { GameOver.Raise(); }

void GameplayEvents::SendRestartGameEvent() { RestartedGame.Raise(); }

void GameplayEvents::SendGameStartedEvent() { GameStarted.Raise(); }
