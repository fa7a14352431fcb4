// Base of components that exist once per process: the game's and the
// toolkit's managers, the screen stack, the routine carrier.
//
// T is the deriving class itself and carries a kTypeName constant, the name of
// the object made when Instance finds no T. The first T survives scene loads
// and is initialised once; a later T removes itself at once; while the
// application quits no T is made any more.
#pragma once

#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"

namespace TBCore::Utils {

// Whether the application's quit callback reached a singleton type.
class ApplicationQuitting {
public:
    bool quitting = false;
};

template <class T>
class MonoSingleton : public BaseBehaviour {
public:
    // The live T, else the first T in the loaded scenes, else a new object
    // carrying a T. Null while quitting when no T is alive: callers must
    // accept that.
    static T* Instance();

    // A deriving class with a creation step of its own replaces this one
    // without calling it; its T then becomes the instance only through
    // Instance.
    void Awake() override;
    // A deriving class that extends this calls it.
    void OnApplicationQuit() override;

    virtual bool PerisistBetweenScenes() { return false; }
    // The one-time set-up of T.
    virtual void Init() = 0;

protected:
    MonoSingleton() = default;
    MonoSingleton(const MonoSingleton& other) : BaseBehaviour(other) {}

private:
    static void MarkInitialised();

    // Per T; never reset, so a T made again after the first was destroyed is
    // kept but not initialised again.
    static inline platform::Ref<T> s_instance;
    static inline bool s_isInitialized = false;
    static inline ApplicationQuitting s_isQuitting;
};

template <class T>
T* MonoSingleton<T>::Instance() {
    if (T* live = s_instance.Get()) return live;
    if (s_isQuitting.quitting) return nullptr;
    s_instance.Reset(platform::FindObjectOfType<T>());
    if (!s_instance) {
        platform::GameObject& object = platform::GameObject::Create(T::kTypeName);
        // Its creation step runs inside AddComponent and normally initialises it.
        s_instance.Reset(&object.template AddComponent<T>());
    }
    if (!s_isInitialized) MarkInitialised();
    return s_instance.Get();
}

template <class T>
void MonoSingleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (!s_instance) {
        s_instance.Reset(self);
    } else if (s_instance.Get() != self) {
        platform::DestroyImmediate(*this);
        return;
    }
    if (s_isInitialized) return;
    MarkInitialised();
}

template <class T>
void MonoSingleton<T>::OnApplicationQuit() {
    s_isQuitting.quitting = true;
}

template <class T>
void MonoSingleton<T>::MarkInitialised() {
    platform::DontDestroyOnLoad(s_instance->GetGameObject());
    s_isInitialized = true;
    s_instance->Init();
}

}  // namespace TBCore::Utils
