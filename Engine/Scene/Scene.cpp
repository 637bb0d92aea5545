/*
 * Runs the frame and the life of components, from attachment through Awake, OnEnable and Start to
 * OnDisable and OnDestroy. Flags on the component (awoken, receiving calls, started, destroyed)
 * decide which hook may come next, and the scene's lists hold plain pointers to components that
 * their objects own. Destroying has two halves: marking happens at once, while deletion waits for
 * RemoveDestroyed at the end of Tick or in the destructor. Construction scopes hold Awake back
 * until a hierarchy is complete.
 */
#include "Engine/Scene/Scene.h"

#include "Engine/Scene/Component.h"

#include <algorithm>

namespace hh
{

Scene::Scene() = default;

Scene::~Scene()
{
    // Routines may hold references into components; end them before anything they point at goes.
    _routines.clear();
    for (GameObject* root : RootObjects())
    {
        MarkDestroyed(*root);
    }
    RemoveDestroyed();
    // The systems go after the components, whose OnDisable and OnDestroy can thus still reach them
    // through FindSystem.
    _systems.clear();
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent)
{
    // The list holds pointers, so the returned reference stays good when the list grows and moves.
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name), _nextObjectId++));
    GameObject& object = *_objects.back();
    if (parent != nullptr)
    {
        object.Node().SetParent(&parent->Node(), false);
    }
    return object;
}

void Scene::Destroy(GameObject& object)
{
    MarkDestroyed(object);
}

void Scene::Destroy(Component& component)
{
    if (component._destroyed)
    {
        return;
    }
    component._destroyed = true;
    // A Ref to the component reads as empty from here on, although the memory stays until
    // RemoveDestroyed.
    component.ExpireLifeToken();
    _hasDestroyed = true;
}

Scene::ConstructionScope::ConstructionScope(Scene& scene) : _scene(scene)
{
    ++_scene._constructionDepth;
}

Scene::ConstructionScope::~ConstructionScope()
{
    // Scopes nest: leaving an inner one takes the depth from 2 to 1 and wakes nothing, and the
    // outer one reaches 0 and releases the waiting components.
    if (--_scene._constructionDepth == 0)
    {
        _scene.EndConstruction();
    }
}

void Scene::RegisterTemplate(std::string name, TemplateBuilder builder)
{
    // Registering a name a second time replaces its builder.
    _templates[std::move(name)] = std::move(builder);
}

bool Scene::HasTemplate(std::string_view name) const
{
    return _templates.find(name) != _templates.end();
}

GameObject* Scene::Instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation)
{
    const auto found = _templates.find(templateName);
    if (found == _templates.end())
    {
        return nullptr;
    }
    // The scope also covers the placing below, so Awake sees the final pose. Inside an outer
    // scope, Awake is still pending when the object is returned.
    ConstructionScope scope(*this);
    GameObject& object = found->second(*this);
    object.Node().SetPositionAndRotation(position, rotation);
    return &object;
}

GameObject* Scene::FindWithTag(std::string_view tag) const
{
    for (const auto& object : _objects)
    {
        if (object->CompareTag(tag) && !object->IsDestroyed() && object->IsActiveInHierarchy())
        {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> found;
    for (const auto& object : _objects)
    {
        if (object->CompareTag(tag) && !object->IsDestroyed() && object->IsActiveInHierarchy())
        {
            found.push_back(object.get());
        }
    }
    return found;
}

GameObject* Scene::Find(std::string_view path) const
{
    // For "Park/Tower/Ledge" the slash is at 4: the root name is "Park" and FindChild gets
    // "Tower/Ledge". Without a slash, substr takes the whole path as the root name. When several
    // roots share the name, one that lacks the child does not end the search.
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : RootObjects())
    {
        if (root->Name() != rootName || root->IsDestroyed())
        {
            continue;
        }
        if (slash == std::string_view::npos)
        {
            return root;
        }
        if (SceneNode* node = root->Node().FindChild(path.substr(slash + 1)))
        {
            return &node->Owner();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const
{
    std::vector<GameObject*> roots;
    for (const auto& object : _objects)
    {
        if (object->Node().Parent() == nullptr)
        {
            roots.push_back(object.get());
        }
    }
    return roots;
}

template <class Stage> void Scene::ForEachSystem(Stage stage)
{
    // By index: a system may be added while the systems run (a sound's first play from an animation event,
    // a spawn from a trigger notice), which moves the list; it takes part from then on.
    for (size_t index = 0; index < _systems.size(); ++index)
    {
        stage(*_systems[index]);
    }
}

void Scene::Tick(float deltaTime)
{
    const int physicsSteps = _clock.BeginFrame(deltaTime);
    _debugDraw.SetClock(_clock.TimePrecise());

    ForEachSystem([this](SceneSystem& system) { system.OnInput(*this); });
    RunPhysicsSteps(physicsSteps);

    // Catches components enabled since the last physics step, or in a frame with no step at all,
    // so that their Start precedes Update.
    StartPendingComponents();
    CallComponents(_updaters, [](Component& component) { component.Update(); });

    ForEachSystem([this](SceneSystem& system) { system.OnAnimate(*this, _clock.DeltaTime()); });
    CallComponents(_lateUpdaters, [](Component& component) { component.LateUpdate(); });

    ResumeRoutines();

    ForEachSystem([this](SceneSystem& system) { system.OnRender(*this); });
    _debugDraw.EndPass(_clock.TimePrecise());

    RemoveDestroyed();
}

void Scene::OnComponentAttached(Component& component, ComponentHooks hooks)
{
    // The number must be set before BringToLife, which can lead to its use as the key in
    // _awaitingStart.
    component._order = _nextComponentOrder++;
    _components.push_back(&component);
    if (hooks.fixedUpdate)
    {
        _fixedUpdaters.push_back(&component);
    }
    if (hooks.update)
    {
        _updaters.push_back(&component);
    }
    if (hooks.lateUpdate)
    {
        _lateUpdaters.push_back(&component);
    }
    if (_constructionDepth > 0)
    {
        _awaitingAwake.push_back(&component);
        return;
    }
    BringToLife(component);
}

void Scene::BringToLife(Component& component)
{
    // A component on an inactive object stays unawoken here; RefreshHierarchy tries again when the
    // object's state changes.
    if (component._awoken || component._destroyed || !component._object->IsActiveInHierarchy())
    {
        return;
    }
    component._awoken = true;
    component.Awake();
    RefreshEnabledState(component);
}

void Scene::RefreshEnabledState(Component& component)
{
    const bool shouldReceiveCalls = component._awoken && component.IsActiveAndEnabled();
    if (shouldReceiveCalls == component._receivingCalls)
    {
        return;
    }
    // Stored before the hooks run, so that a nested refresh from OnEnable or OnDisable compares
    // against the new state and does not repeat the call.
    component._receivingCalls = shouldReceiveCalls;
    if (shouldReceiveCalls && !component._started)
    {
        // Emplace keeps an existing entry, so a component switched off and on again before its
        // Start still waits once.
        _awaitingStart.emplace(component._order, &component);
    }
    if (shouldReceiveCalls)
    {
        component.OnEnable();
    }
    else
    {
        component.OnDisable();
    }
}

void Scene::RefreshHierarchy(GameObject& object)
{
    const bool active = object.IsActiveInHierarchy();
    if (!active)
    {
        for (RunningRoutine& running : _routines)
        {
            if (running.hostObject == &object)
            {
                // ResumeRoutines drops a routine without a host object, so one cut off here does
                // not go on if the object becomes active again.
                running.hostObject = nullptr;
            }
        }
    }
    // Index loops: OnEnable and Awake may add components or children.
    for (size_t index = 0; index < object._components.size(); ++index)
    {
        Component& component = *object._components[index];
        if (component._awoken)
        {
            RefreshEnabledState(component);
        }
        else if (_constructionDepth == 0)
        {
            BringToLife(component);
        }
    }
    // A copy, because the hooks called below may change the object's list of children.
    const std::vector<SceneNode*> children = object.Node().Children();
    for (SceneNode* child : children)
    {
        RefreshHierarchy(child->Owner());
    }
}

void Scene::StartRoutine(GameObject& host, Routine routine)
{
    if (!routine.IsValid() || host.IsDestroyed() || !host.IsActiveInHierarchy())
    {
        return;
    }
    RunningRoutine running;
    running.routine = std::move(routine);
    running.host = host.LifeToken();
    running.hostObject = &host;
    // The first step runs before the routine is listed; one that ends within it is not stored.
    const Routine::WaitKind waitKind = running.routine.Resume();
    if (!running.routine.IsDone())
    {
        ScheduleRoutine(std::move(running), waitKind);
    }
}

void Scene::ScheduleRoutine(RunningRoutine running, Routine::WaitKind waitKind)
{
    running.waitKind = waitKind;
    // A routine is due when the frame count is greater than this: one that starts waiting in frame
    // 7 resumes in frame 8 at the earliest, even with WaitSeconds{0}.
    running.waitFrame = _clock.FrameCount();
    running.wakeTime = _clock.TimePrecise();
    if (waitKind == Routine::WaitKind::Seconds)
    {
        // At time 10.0, a wait of 0.5 seconds gives a wake time of 10.5.
        running.wakeTime += running.routine.WaitSecondsRequested();
    }
    _routines.push_back(std::move(running));
}

void Scene::EndConstruction()
{
    std::vector<Component*> waiting;
    // Swapped out first, because an Awake may open a construction scope of its own, which fills
    // and empties _awaitingAwake while this loop runs.
    waiting.swap(_awaitingAwake);
    for (Component* component : waiting)
    {
        BringToLife(*component);
    }
}

void Scene::StartPendingComponents()
{
    // In creation order, as a walk over every component would go: one that starts waiting behind the walk,
    // or is created during it, waits for the next walk.
    const uint64_t createdBefore = _nextComponentOrder;
    for (auto next = _awaitingStart.begin(); next != _awaitingStart.end() && next->first < createdBefore;)
    {
        Component& component = *next->second;
        const uint64_t visited = next->first;
        // The entry goes even if the component has been disabled meanwhile; RefreshEnabledState
        // adds it again on the next enabling.
        _awaitingStart.erase(next);
        if (component._receivingCalls && !component._started)
        {
            component._started = true;
            component.Start();
        }
        // Start may change the map, so the place is looked up afresh. After number 5, a newly
        // waiting 8 is still taken in this walk, while a newly waiting 3 is passed over.
        next = _awaitingStart.upper_bound(visited);
    }
}

void Scene::RunPhysicsSteps(int steps)
{
    for (int step = 0; step < steps; ++step)
    {
        _clock.SetInFixedStep(true);
        // Repeated in each step, so that a component enabled during one step has its Start before
        // its first FixedUpdate in the next.
        StartPendingComponents();
        CallComponents(_fixedUpdaters, [](Component& component) { component.FixedUpdate(); });
        ForEachSystem([this](SceneSystem& system) { system.OnPhysicsStep(*this, _clock.FixedDeltaTime()); });
        _clock.SetInFixedStep(false);
    }
}

template <class Hook> void Scene::CallComponents(const std::vector<Component*>& callees, Hook hook)
{
    // Components created during this stage wait for the next one: they have not had their Start yet.
    const size_t count = callees.size();
    // The hook may append to this same list, which can move its storage; an index survives that
    // where an iterator would not.
    for (size_t index = 0; index < count; ++index)
    {
        Component& component = *callees[index];
        // Tested just before the call, because an earlier hook in this loop may have disabled or
        // destroyed the component.
        if (component._receivingCalls && component._started && !component._destroyed)
        {
            hook(component);
        }
    }
}

void Scene::ResumeRoutines()
{
    std::vector<RunningRoutine> waiting;
    // Routines started or rescheduled during the walk go into the emptied _routines, so they
    // neither disturb this loop nor run twice in it.
    waiting.swap(_routines);
    const uint64_t frame = _clock.FrameCount();
    const double now = _clock.TimePrecise();
    for (RunningRoutine& running : waiting)
    {
        // The token is tested before the pointer is followed, since a deleted host leaves
        // hostObject dangling.
        const bool hostAlive = !running.host.expired() && running.hostObject != nullptr;
        if (!hostAlive || !running.hostObject->IsActiveInHierarchy())
        {
            // The skipped routine is destroyed with the local list when the method ends, together
            // with the locals of its coroutine.
            continue;
        }
        const bool due = frame > running.waitFrame &&
                         (running.waitKind != Routine::WaitKind::Seconds || now >= running.wakeTime);
        if (!due)
        {
            // Put back directly, since ScheduleRoutine would count the wait from now again.
            _routines.push_back(std::move(running));
            continue;
        }
        const Routine::WaitKind waitKind = running.routine.Resume();
        if (!running.routine.IsDone())
        {
            ScheduleRoutine(std::move(running), waitKind);
        }
    }
}

void Scene::MarkDestroyed(GameObject& object)
{
    _hasDestroyed = true;
    if (!object._destroyed)
    {
        object._destroyed = true;
        object.ExpireLifeToken();
        for (const auto& component : object._components)
        {
            component->_destroyed = true;
            component->ExpireLifeToken();
        }
    }
    // The children are visited even when the object was already marked, which catches a child
    // attached to it since.
    for (SceneNode* child : object.Node().Children())
    {
        MarkDestroyed(child->Owner());
    }
}

void Scene::RemoveDestroyed()
{
    if (!_hasDestroyed)
    {
        return;
    }
    _hasDestroyed = false;
    // Say goodbye first, delete after: an OnDestroy may still look at a sibling that is also going.
    for (Component* component : _components)
    {
        if (!component->_destroyed)
        {
            continue;
        }
        // The flags keep the hooks paired: OnDisable goes to a component whose last switch was on,
        // and OnDestroy to one that had Awake. One that was not awoken gets neither.
        if (component->_receivingCalls)
        {
            component->_receivingCalls = false;
            component->OnDisable();
        }
        if (component->_awoken)
        {
            component->OnDestroy();
        }
    }
    const auto destroyed = [](const Component* component) { return component->_destroyed; };
    // The plain pointers must leave these lists before the objects delete the components below,
    // because the test reads the component itself.
    std::erase_if(_components, destroyed);
    std::erase_if(_fixedUpdaters, destroyed);
    std::erase_if(_updaters, destroyed);
    std::erase_if(_lateUpdaters, destroyed);
    std::erase_if(_awaitingStart, [](const auto& waiting) { return waiting.second->_destroyed; });
    std::erase_if(_awaitingAwake, destroyed);
    for (const auto& object : _objects)
    {
        if (std::erase_if(object->_components, [](const auto& component) { return component->_destroyed; }) >
            0)
        {
            object->ForgetLookups();
        }
    }
    std::erase_if(_objects, [](const auto& object) { return object->IsDestroyed(); });
}

} // namespace hh
