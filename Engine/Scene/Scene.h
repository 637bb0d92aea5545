#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/DebugDraw.h"
#include "Engine/Scene/GameClock.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/LayerNames.h"
#include "Engine/Scene/PoseChanges.h"
#include "Engine/Scene/Routine.h"
#include "Engine/Scene/SceneSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// The scene: owns every object and component, the engine systems, the game clock, the delayed routines
/// and the debug-draw sink, and runs the frame (see `Tick`).
class Scene
{
public:
    /// Builds an object hierarchy for a template name; called inside a construction scope.
    using TemplateBuilder = std::function<GameObject&(Scene&)>;

    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    /// Creates an active object at the world origin, under parent if one is given.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Asks for the object and all its children to go at the end of the frame; they get no calls meanwhile.
    void Destroy(GameObject& object);
    /// Asks for one component to go at the end of the frame.
    void Destroy(Component& component);

    /// While a scope is alive, new components wait with Awake and OnEnable until the outermost scope ends,
    /// so that a template or level can be built completely before any of its components looks for another.
    class ConstructionScope
    {
    public:
        explicit ConstructionScope(Scene& scene);
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
        ~ConstructionScope();

    private:
        Scene& _scene;
    };

    void RegisterTemplate(std::string name, TemplateBuilder builder);
    bool HasTemplate(std::string_view name) const;
    /// Builds the named template at a world pose. Answers nullptr for an unknown name.
    GameObject* Instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation);

    /// The first active object with the tag, or nullptr.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    /// The object at a slash-separated path of names from a root object ("Park/Tower/Ledge"), or nullptr.
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return _objects.size(); }

    /// The main camera: the first active object tagged "MainCamera".
    GameObject* MainCamera() const { return FindWithTag("MainCamera"); }

    template <class T, class... Args> T& AddSystem(Args&&... args);
    template <class T> T* FindSystem() const;

    GameClock& Clock() { return _clock; }
    const GameClock& Clock() const { return _clock; }
    DebugDraw& Debug() { return _debugDraw; }
    /// The nodes that moved since the physics world last mirrored them.
    PoseChanges& PoseChangesSinceSync() { return _poseChanges; }
    LayerNames& Layers() { return _layers; }
    const LayerNames& Layers() const { return _layers; }

    /// Runs one frame of the given real duration in seconds:
    /// 1 input, 2 physics steps (FixedUpdate, then the systems' step), 3 Update, 4 animation, 5 LateUpdate,
    /// 6 delayed routines, 7 debug draw and rendering, 8 removal of destroyed objects and components.
    void Tick(float deltaTime);

    /// The level file the scene was built from (as given to the loader); empty for a scene built in code.
    const std::string& LevelFile() const { return _levelFile; }
    void SetLevelFile(std::string file) { _levelFile = std::move(file); }

    /// The application asked to quit (a menu button, the window's close box).
    void RequestQuit() { _quitRequested = true; }
    bool IsQuitRequested() const { return _quitRequested; }

private:
    friend class Component;
    friend class GameObject;

    struct RunningRoutine
    {
        Routine routine;
        std::weak_ptr<const void> host;
        const GameObject* hostObject = nullptr;
        Routine::WaitKind waitKind = Routine::WaitKind::None;
        double wakeTime = 0.0;
        uint64_t waitFrame = 0;
    };

    void OnComponentAttached(Component& component, ComponentHooks hooks);
    void BringToLife(Component& component);
    void RefreshEnabledState(Component& component);
    void RefreshHierarchy(GameObject& object);
    void StartRoutine(GameObject& host, Routine routine);
    void ScheduleRoutine(RunningRoutine running, Routine::WaitKind waitKind);
    void EndConstruction();

    void StartPendingComponents();
    void RunPhysicsSteps(int steps);
    template <class Hook> void CallComponents(const std::vector<Component*>& callees, Hook hook);
    template <class Stage> void ForEachSystem(Stage stage);
    void ResumeRoutines();
    void RemoveDestroyed();
    void MarkDestroyed(GameObject& object);

    // Before the objects: their nodes leave it as they go.
    PoseChanges _poseChanges;
    std::vector<std::unique_ptr<GameObject>> _objects;
    /// Every component in creation order, and for each per-frame hook the ones whose type overrides it.
    std::vector<Component*> _components;
    std::vector<Component*> _fixedUpdaters;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::vector<Component*> _awaitingAwake;
    /// Components that began to receive calls before their Start, by creation order.
    std::map<uint64_t, Component*> _awaitingStart;
    std::vector<RunningRoutine> _routines;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    /// FindSystem's answers so far: a key of the type asked for, and the system as that type.
    struct FoundSystem
    {
        const void* typeKey;
        void* system;
    };
    mutable std::vector<FoundSystem> _foundSystems;
    std::map<std::string, TemplateBuilder, std::less<>> _templates;
    GameClock _clock;
    std::string _levelFile;
    DebugDraw _debugDraw;
    LayerNames _layers;
    uint64_t _nextObjectId = 1;
    uint64_t _nextComponentOrder = 1;
    int _constructionDepth = 0;
    bool _hasDestroyed = false;
    bool _quitRequested = false;
};

template <class T, class... Args> T& Scene::AddSystem(Args&&... args)
{
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *system;
    _systems.push_back(std::move(system));
    return added;
}

template <class T> T* Scene::FindSystem() const
{
    // Widgets and components ask for their systems every frame; a scene never drops a system, so what was
    // found once is remembered by type and the casts run only for the first ask (and for systems not there).
    static const char typeKey = 0;
    for (const FoundSystem& found : _foundSystems)
    {
        if (found.typeKey == &typeKey)
        {
            return static_cast<T*>(found.system);
        }
    }
    for (const auto& system : _systems)
    {
        if (auto* typed = dynamic_cast<T*>(system.get()))
        {
            _foundSystems.push_back({&typeKey, typed});
            return typed;
        }
    }
    return nullptr;
}

} // namespace hh
