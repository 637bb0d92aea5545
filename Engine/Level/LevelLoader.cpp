/*
 * Loads level and template files in two stages. A job first reads the main file and, recursively,
 * the template files it lists into plans, gathering errors from as many places as it can. Only
 * when there are none does `Run` register the templates with the scene and, for a level, build its
 * objects, so a faulty file adds neither. The public methods differ only in their goal and in
 * where the text comes from; a check ends after the first stage.
 */
#include "Engine/Level/LevelLoader.h"

#include "Engine/Core/JsonReader.h"
#include "Engine/Core/JsonSyntax.h"
#include "Engine/Core/TextFile.h"
#include "Engine/Level/JsonDocument.h"
#include "Engine/Level/LevelPlan.h"
#include "Engine/Level/PlanBuilder.h"
#include "Engine/Level/PlanReader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <filesystem>
#include <map>
#include <set>

namespace hh
{
namespace
{

using Json = nlohmann::json;

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

/// Everything one call of the loader reads: the main file, the template files it pulls in, and the errors.
class LoadJob
{
public:
    // Keeps references only, so the scene and the registry must outlive the job.
    LoadJob(Scene& scene, const ComponentRegistry& registry) : _scene(scene), _registry(registry) {}

    /// The document of a file (read from disk unless its text is given), or null after reporting why not.
    std::shared_ptr<const Json> ReadDocument(const std::string& file, const std::string* text)
    {
        // When text is given, `file` is not opened; it only names the source in errors.
        JsonReadResult document =
            text != nullptr ? JsonReader::Parse(*text) : JsonReader::ReadFile(file, TextFile::Limit::Level);
        if (document.error)
        {
            _errors.push_back(
                LoadError{file, document.error->path, document.error->line, document.error->message});
            return nullptr;
        }
        // The rest of the job looks up keys on the root without asking again, which is valid only
        // for an object.
        if (!document.root->is_object())
        {
            _errors.push_back(LoadError{
                file, "", 0, "the file must hold one JSON object, it holds " + JsonKindName(*document.root)});
            return nullptr;
        }
        return document.root;
    }

    /// Reads a template file's document (and the files it lists) into a registered-to-be template.
    void ReadTemplate(const std::string& file, std::shared_ptr<const Json> root)
    {
        if (!CheckKeys(file, *root, {"template", "templates", "objects"}))
        {
            return;
        }
        // `at` throws when the key is missing, so both callers test for "template" before they
        // come here.
        const Json& nameValue = root->at("template");
        if (!nameValue.is_string() || nameValue.get<std::string>().empty())
        {
            _errors.push_back(
                LoadError{file, "/template", 0, "the template's name must be a non-empty string"});
            return;
        }
        // The listed files come first so that their templates can already be found by `Lookup`
        // when this body is read.
        ReadIncludes(file, *root);
        auto plan = std::make_shared<TemplatePlan>();
        plan->name = nameValue.get<std::string>();
        // Faults in the listed files do not stop this body from being read, so one load can report
        // both.
        if (!ReadBody(file, "template", root, plan->body) || !HasOneRoot(plan->body))
        {
            return;
        }
        // The first definition of a name wins its entry. If a second file also defines "crate",
        // emplace leaves the entry alone and the message can name the first file.
        const auto [existing, added] = _templateFiles.emplace(plan->name, file);
        if (!added)
        {
            _errors.push_back(
                LoadError{file, "/template", 0,
                          "the template " + Quoted(plan->name) + " is also defined in " + existing->second});
            return;
        }
        // Added last, which puts each template after those it lists and keeps `Lookup` from
        // finding a template in this list while its own body is being read.
        _templates.push_back(std::move(plan));
    }

    /// Reads a level's document (and the template files it lists).
    void ReadLevel(const std::string& file, std::shared_ptr<const Json> root)
    {
        if (!CheckKeys(file, *root, {"templates", "objects"}))
        {
            return;
        }
        ReadIncludes(file, *root);
        // The result can be dropped because each failure is also in `_errors`, which `Run`
        // consults.
        ReadBody(file, "level", root, _level);
    }

    /// The file the load starts from: template files it lists may not list it back.
    void BeginFile(const std::string& file)
    {
        std::error_code ignored;
        // The canonical form makes different spellings of one file compare equal. The weak variant
        // also accepts a path that does not exist, as may happen when the level was given as text.
        const std::string key = std::filesystem::weakly_canonical(file, ignored).string();
        _included.insert(key);
        _stack.push_back(key);
    }

    bool HasErrors() const { return !_errors.empty(); }
    std::vector<LoadError>& Errors() { return _errors; }
    const ObjectPlan& Level() const { return _level; }
    const std::vector<std::shared_ptr<const TemplatePlan>>& Templates() const { return _templates; }

private:
    // Goes through all keys before answering, so several misspelt ones are reported in one go.
    bool CheckKeys(const std::string& file, const Json& root, std::initializer_list<std::string_view> allowed)
    {
        bool ok = true;
        for (const auto& item : root.items())
        {
            if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            {
                std::string list;
                for (std::string_view key : allowed)
                {
                    list += (list.empty() ? "" : ", ") + std::string(key);
                }
                _errors.push_back(
                    LoadError{file, JsonSyntax::PointerSegment(item.key()), 0,
                              "unknown key " + Quoted(item.key()) + " (a file has " + list + ")"});
                ok = false;
            }
        }
        return ok;
    }

    // The list is optional. A faulty entry is reported and skipped, and the remaining ones are
    // still read.
    void ReadIncludes(const std::string& file, const Json& root)
    {
        const auto list = root.find("templates");
        if (list == root.end())
        {
            return;
        }
        if (!list->is_array())
        {
            _errors.push_back(LoadError{file, "/templates", 0, "expected a list of template files"});
            return;
        }
        const std::filesystem::path directory = std::filesystem::path(file).parent_path();
        for (size_t index = 0; index < list->size(); ++index)
        {
            const std::string pointer = "/templates/" + std::to_string(index);
            const Json& entry = (*list)[index];
            if (!entry.is_string())
            {
                _errors.push_back(LoadError{file, pointer, 0, "expected the file name of a template"});
                continue;
            }
            // Entries are relative to the listing file's directory: "../props/crate.json" in
            // "levels/a.json" becomes "props/crate.json". This readable form appears in messages,
            // while comparisons use the canonical one.
            IncludeTemplate((directory / entry.get<std::string>()).lexically_normal().string(), file,
                            pointer);
        }
    }

    void IncludeTemplate(const std::string& included, const std::string& file, const std::string& pointer)
    {
        std::error_code ignored;
        const std::string key = std::filesystem::weakly_canonical(included, ignored).string();
        // Must come before the test on `_included`: a file still being read is in that set too, so
        // in the other order a cycle would pass as a harmless repeat.
        if (std::find(_stack.begin(), _stack.end(), key) != _stack.end())
        {
            _errors.push_back(LoadError{
                file, pointer, 0, "template files list each other: " + included + " is already being read"});
            return;
        }
        // A second mention is fine. If two templates both list a third, it is read once, and its
        // definition or its errors are already recorded.
        if (!_included.insert(key).second)
        {
            return;
        }
        std::string problem;
        // Read here and not by `ReadDocument`, so that an unreadable file is reported at the entry
        // that names it. Faults inside the text are reported under the included file.
        const std::optional<std::string> content = TextFile::Read(included, problem, TextFile::Limit::Level);
        if (!content)
        {
            _errors.push_back(
                LoadError{file, pointer, 0, "cannot read the template file " + included + ": " + problem});
            return;
        }
        std::shared_ptr<const Json> root = ReadDocument(included, &*content);
        if (root == nullptr)
        {
            return;
        }
        if (!root->contains("template"))
        {
            _errors.push_back(
                LoadError{file, pointer, 0, included + " is not a template file (it has no \"template\")"});
            return;
        }
        // The file stays on the stack exactly while its own list and body are read; that is how a
        // file further down that lists it again is recognised.
        _stack.push_back(key);
        ReadTemplate(included, std::move(root));
        _stack.pop_back();
    }

    bool ReadBody(const std::string& file, const std::string& kind, std::shared_ptr<const Json> root,
                  ObjectPlan& plan)
    {
        plan.file = file;
        plan.kind = kind;
        plan.document = root;
        const auto objects = root->find("objects");
        if (objects == root->end())
        {
            _errors.push_back(LoadError{file, "", 0, "a " + kind + " needs an \"objects\" list"});
            return false;
        }
        // The error list is shared by the whole job, so success means that it has not grown. With
        // 2 errors before and 2 after, this body is good.
        const size_t errorsBefore = _errors.size();
        PlanReader reader(
            _registry, _scene.Layers(), [this](std::string_view name) { return Lookup(name); }, _errors);
        reader.Read(*objects, plan);
        return _errors.size() == errorsBefore;
    }

    // Instances are later taken from the front of the built objects, so the list must not be empty
    // and only the first object may lack a parent. Parents -1, 0, -1 fail at the third object.
    bool HasOneRoot(const ObjectPlan& plan)
    {
        if (plan.objects.empty())
        {
            _errors.push_back(
                LoadError{plan.file, "/objects", 0, "a template needs at least its root object"});
            return false;
        }
        for (size_t index = 1; index < plan.objects.size(); ++index)
        {
            const PlannedObject& object = plan.objects[index];
            if (object.parent < 0)
            {
                _errors.push_back(
                    LoadError{plan.file, object.jsonPath, 0,
                              "a template has one root, its first object; this one needs a \"parent\""});
                return false;
            }
        }
        return true;
    }

    // Templates read by this job come before those the scene already has. For one of the scene's
    // there is no plan to hand out, only the answer that it exists.
    PlanReader::TemplateInfo Lookup(std::string_view name) const
    {
        for (const auto& plan : _templates)
        {
            if (plan->name == name)
            {
                return {plan, true};
            }
        }
        return {nullptr, _scene.HasTemplate(name)};
    }

    Scene& _scene;
    const ComponentRegistry& _registry;
    std::vector<LoadError> _errors;
    // In the order of registration: a listed template stands before the one that lists it.
    std::vector<std::shared_ptr<const TemplatePlan>> _templates;
    // Template name to the file that defined it, for the message about duplicates.
    std::map<std::string, std::string> _templateFiles;
    // Canonical paths of all files taken up so far; unlike `_stack`, it never shrinks.
    std::set<std::string> _included;
    std::vector<std::string> _stack;
    // Stays empty unless the main file is read as a level.
    ObjectPlan _level;
};

} // namespace

LoadResult LevelLoader::LoadLevel(const std::string& file)
{
    return Run(Goal::Level, file, nullptr);
}

LoadResult LevelLoader::LoadLevelText(std::string_view text, const std::string& file)
{
    // `ReadDocument` takes a pointer to a string, with null meaning "read from disk", so the view
    // is copied into a local that lives until `Run` returns.
    const std::string content(text);
    return Run(Goal::Level, file, &content);
}

LoadResult LevelLoader::LoadTemplate(const std::string& file)
{
    return Run(Goal::Template, file, nullptr);
}

// Accepts levels and templates alike, since neither mismatch test in `Run` applies to this goal.
LoadResult LevelLoader::Check(const std::string& file)
{
    return Run(Goal::Check, file, nullptr);
}

LoadResult LevelLoader::CheckText(std::string_view text, const std::string& file)
{
    const std::string content(text);
    return Run(Goal::Check, file, &content);
}

LoadResult LevelLoader::Run(Goal goal, const std::string& file, const std::string* text)
{
    LoadJob job(_scene, _registry);
    job.BeginFile(file);
    LoadResult result;
    std::shared_ptr<const Json> root = job.ReadDocument(file, text);
    if (root == nullptr)
    {
        result.errors = std::move(job.Errors());
        return result;
    }
    // The "template" key alone decides the kind of file; an object without it counts as a level.
    const bool isTemplate = root->contains("template");
    if (goal == Goal::Level && isTemplate)
    {
        job.Errors().push_back(LoadError{file, "/template", 0, "this is a template file, not a level"});
    }
    else if (goal == Goal::Template && !isTemplate)
    {
        job.Errors().push_back(
            LoadError{file, "", 0, "this is a level file, not a template (it has no \"template\")"});
    }
    else if (isTemplate)
    {
        job.ReadTemplate(file, root);
    }
    else
    {
        job.ReadLevel(file, root);
    }
    // The last exit before the scene is changed. A check leaves here even without errors, and its
    // empty error list is then the good news.
    if (job.HasErrors() || goal == Goal::Check)
    {
        result.errors = std::move(job.Errors());
        return result;
    }

    // The factories below may run long after this loader is gone, so they capture the registry's
    // address and not `this`; the registry itself has to outlive them.
    const ComponentRegistry* registry = &_registry;
    for (const auto& plan : job.Templates())
    {
        // Capturing the shared plan keeps it alive once the job is destroyed. `front` is the root
        // object, which `HasOneRoot` has made sure of.
        _scene.RegisterTemplate(plan->name,
                                [plan, registry](Scene& scene) -> GameObject&
                                { return *PlanBuilder(scene, *registry).Build(plan->body).front(); });
        result.templates.push_back(plan->name);
    }
    if (goal != Goal::Level)
    {
        return result;
    }
    _scene.SetLevelFile(file);
    // Held until the function returns, so the whole build takes place inside the scope.
    const Scene::ConstructionScope scope(_scene);
    const ObjectPlan& level = job.Level();
    const std::vector<GameObject*> built = PlanBuilder(_scene, _registry).Build(level);
    // Relies on `built` matching the plan's objects one for one, in the same order. Parents -1, 0,
    // -1 give the roots `built[0]` and `built[2]`.
    for (size_t index = 0; index < level.objects.size(); ++index)
    {
        if (level.objects[index].parent < 0)
        {
            result.roots.push_back(built[index]);
        }
    }
    return result;
}

} // namespace hh
