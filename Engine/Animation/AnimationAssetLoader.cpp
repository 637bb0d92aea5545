/*
 * Turns the JSON text of an animation controller into an AnimationAsset, or into a list of errors
 * that name their place in the document. The load calls end in LoadDocument, which runs one
 * AssetReader over the parsed tree. The reader goes on after a mistake where it can, so that one
 * load reports many of them, and leaves defaults in the broken parts. LoadDocument hands the asset
 * out only when the error list is empty, so those defaults do not reach a caller. Parameters are
 * read before clips and clips before layers, since the later sections store indices into the
 * earlier ones.
 */
#include "Engine/Animation/AnimationAssetLoader.h"

#include "Engine/Core/JsonReader.h"
#include "Engine/Core/StringHash.h"
#include "Engine/Core/TextFile.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace hh
{
namespace
{

using Json = nlohmann::ordered_json;

// The position in this array is used directly as the index into the rest pose's points and a
// clip's pose tracks, so the order must match the pose's own. The Fields calls of ReadRestPose and
// ReadPose list the same names again and have to change with it.
constexpr std::string_view PosePointNames[PosePointCount] = {"leftFoot",  "rightFoot", "leftHand",
                                                             "rightHand", "hips",      "head"};

// The definitions keep their hashes as int, so the cast is made here once and parameters and
// states are hashed alike.
int Hash(std::string_view name)
{
    return static_cast<int>(StringHash(name));
}

// Adds one step to a JSON pointer: "/clips" and "Run" give "/clips/Run". The root's path is empty,
// so its "version" becomes "/version".
std::string Child(const std::string& path, std::string_view key)
{
    return path + "/" + std::string(key);
}
// Array steps count from 0, so the third key of a track ends in "/2".
std::string Child(const std::string& path, size_t index)
{
    return path + "/" + std::to_string(index);
}

// Cuts at the last dot: "Climb.Brace Idle" gives "Brace Idle", and "A.B.C" gives "C". A name
// without a dot comes back whole.
std::string ShortName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

/// Walks the JSON document, filling the asset and collecting every error with its JSON pointer.
class AssetReader
{
public:
    // The asset is filled in place through a reference, so it must outlive the reader.
    AssetReader(AnimationAsset& asset, std::string file) : _asset(asset), _file(std::move(file)) {}

    // Moves the list out of the reader, so it is to be called once, after ReadRoot.
    std::vector<AnimationAssetError> TakeErrors() { return std::move(_errors); }

    // The sections are read in this fixed order, whatever their order in the file. Curves and
    // states look up parameters by name, and motions look up clips, so moving a section ahead of
    // what it refers to would report good names as unknown.
    void ReadRoot(const Json& root)
    {
        if (!Fields(root, "", {"version", "hangOffset", "skeleton", "parameters", "clips", "layers"}))
        {
            return;
        }
        if (root.contains("version"))
        {
            const std::optional<float> version = Number(root["version"], "/version");
            // The version may be left out, and 1 and 1.0 both pass. A wrong one is reported
            // without stopping, so the rest of the document still gets its errors listed.
            if (version && *version != 1.0f)
            {
                Error("/version", "unsupported version; this engine reads version 1");
            }
        }
        if (root.contains("hangOffset"))
        {
            ReadHangOffset(root["hangOffset"], "/hangOffset");
        }
        if (root.contains("skeleton"))
        {
            ReadSkeleton(root["skeleton"], "/skeleton");
        }
        if (root.contains("parameters"))
        {
            ReadParameters(root["parameters"], "/parameters");
        }
        // Clips and layers are the two sections a document must have; the ones above may be
        // missing and then leave the asset's defaults.
        if (const Json* clips = Required(root, "clips", "", Json::value_t::object))
        {
            ReadClips(*clips, "/clips");
        }
        if (const Json* layers = Required(root, "layers", "", Json::value_t::array))
        {
            ReadLayers(*layers, "/layers");
        }
    }

private:
    // The parsed tree is read here without line numbers, so the line is 0 and the path alone tells
    // where the mistake is. Adding an error is also what makes the whole load fail, so a refused
    // value must be reported and not just skipped.
    void Error(const std::string& path, std::string message)
    {
        _errors.push_back({_file, path, 0, std::move(message)});
    }

    static std::string_view TypeName(Json::value_t type)
    {
        switch (type)
        {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "true or false";
        // Callers that want a number ask for number_float, which ends up here.
        default:
            return "a number";
        }
    }

    /// The object's keys must all be known; reports the unknown ones. False when value is no object.
    bool Fields(const Json& value, const std::string& path, std::initializer_list<std::string_view> known)
    {
        if (!value.is_object())
        {
            Error(path, "must be an object");
            return false;
        }
        for (const auto& [key, member] : value.items())
        {
            bool isKnown = false;
            for (std::string_view name : known)
            {
                // No early exit is needed, as the lists of known names are short.
                isKnown = isKnown || key == name;
            }
            if (!isKnown)
            {
                Error(Child(path, key), "unknown field \"" + key + "\"");
            }
        }
        // True even when unknown fields were found: the object can still be read for further
        // mistakes, and the reported ones already fail the load.
        return true;
    }

    // Looks up a field that must be there and have the given type. A null result means the error
    // has been reported, so callers just return. The pointer leads into the document and is valid
    // as long as the document is.
    const Json* Required(const Json& object, std::string_view key, const std::string& path,
                         Json::value_t type)
    {
        const auto found = object.find(std::string(key));
        if (found == object.end())
        {
            Error(path.empty() ? "/" : path, "missing field \"" + std::string(key) + "\"");
            return nullptr;
        }
        // A whole number such as 2 is parsed as an integer type, not as number_float. Comparing
        // the types directly would refuse it, so for numbers any numeric type will do.
        const bool numberWanted = type == Json::value_t::number_float;
        if (numberWanted ? !found->is_number() : found->type() != type)
        {
            Error(Child(path, key), "must be " + std::string(TypeName(type)));
            return nullptr;
        }
        return &*found;
    }

    // The one way a number gets from the document into the asset; nullopt means the error has been
    // reported.
    std::optional<float> Number(const Json& value, const std::string& path)
    {
        if (!value.is_number())
        {
            Error(path, "must be a number");
            return std::nullopt;
        }
        const double number = value.get<double>();
        // Checked as a double, before the cast: 1e300 is finite as a double but does not fit a
        // float. The bound of 1e9 also keeps a later cast to a 32-bit int in range.
        if (!std::isfinite(number) || std::fabs(number) > 1e9)
        {
            Error(path, "must be a finite number of reasonable size");
            return std::nullopt;
        }
        return static_cast<float>(number);
    }

    /// An optional number field; fallback when absent, nullopt (reported) when wrong or outside [low, high].
    std::optional<float> OptionalNumber(const Json& object, std::string_view key, const std::string& path,
                                        float fallback, float low, float high)
    {
        const auto found = object.find(std::string(key));
        if (found == object.end())
        {
            return fallback;
        }
        const std::string at = Child(path, key);
        const std::optional<float> number = Number(*found, at);
        // Both ends belong to the range. The fallback above is returned without this check, so it
        // is the caller's task to pass one that makes sense.
        if (number && (*number < low || *number > high))
        {
            Error(at, "must lie between " + Format(low) + " and " + Format(high));
            return std::nullopt;
        }
        return number;
    }

    // Returns the fallback for a wrong type as well as for a missing field, since the reported
    // error already fails the load and the caller needs no third outcome.
    bool OptionalBool(const Json& object, std::string_view key, const std::string& path, bool fallback)
    {
        const auto found = object.find(std::string(key));
        if (found == object.end())
        {
            return fallback;
        }
        if (!found->is_boolean())
        {
            Error(Child(path, key), "must be true or false");
            return fallback;
        }
        return found->get<bool>();
    }

    // An empty string counts as an error, just as a value of another type does.
    std::optional<std::string> Name(const Json& value, const std::string& path)
    {
        if (!value.is_string() || value.get<std::string>().empty())
        {
            Error(path, "must be a non-empty string");
            return std::nullopt;
        }
        return value.get<std::string>();
    }

    // Gives the short form of a number for messages: 5.0f prints as "5", where std::to_string
    // would print "5.000000".
    static std::string Format(float value)
    {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }

    /// count numbers in an array; nullopt (reported) otherwise.
    std::optional<std::vector<float>> Numbers(const Json& value, const std::string& path, size_t count,
                                              std::string_view what)
    {
        // The count must match exactly, so a pose key with a missing or an extra number is refused
        // as a whole. The text in `what` names the wanted shape for the message.
        if (!value.is_array() || value.size() != count)
        {
            Error(path, "must be " + std::string(what));
            return std::nullopt;
        }
        std::vector<float> numbers;
        for (size_t index = 0; index < count; ++index)
        {
            const std::optional<float> number = Number(value[index], Child(path, index));
            if (!number)
            {
                // The first bad number ends the array, so later ones in the same key are not
                // reported until it is mended.
                return std::nullopt;
            }
            numbers.push_back(*number);
        }
        return numbers;
    }

    // Shared by the rest pose and the root velocity, which are single points without a time.
    std::optional<Vec3> Point(const Json& value, const std::string& path)
    {
        const auto numbers = Numbers(value, path, 3, "an array of three numbers [x, y, z]");
        if (!numbers)
        {
            return std::nullopt;
        }
        return Vec3((*numbers)[0], (*numbers)[1], (*numbers)[2]);
    }

    /// A key time must be a normalised time of the clip.
    bool CheckTime(float time, const std::string& path)
    {
        if (time < 0.0f || time > 1.0f)
        {
            Error(path, "key time " + Format(time) + " lies outside the clip's normalised time 0 to 1");
            return false;
        }
        return true;
    }

    // Resolves a parameter's name to its index and insists on the type, so that a bool cannot
    // drive a speed or a float a mirror. The -1 returned on failure is the same value a state uses
    // for "no parameter"; what tells the two apart is the reported error.
    int ParameterOfType(const Json& value, const std::string& path, AnimationParameterDef::Type type)
    {
        const std::optional<std::string> name = Name(value, path);
        if (!name)
        {
            return -1;
        }
        const int index = _asset.FindParameter(*name);
        if (index < 0)
        {
            Error(path, "unknown parameter \"" + *name + "\"");
            return -1;
        }
        if (_asset.parameters[static_cast<size_t>(index)].type != type)
        {
            Error(path, "parameter \"" + *name + "\" must be a " +
                            (type == AnimationParameterDef::Type::Float ? "float" : "bool") + " parameter");
            return -1;
        }
        return index;
    }

    void ReadHangOffset(const Json& value, const std::string& path)
    {
        const auto numbers = Numbers(value, path, 2, "an array of two numbers [outwards, up]");
        if (numbers)
        {
            _asset.hangOffset = Vec2((*numbers)[0], (*numbers)[1]);
        }
    }

    // Fields that are left out keep the lengths and rest points the skeleton was constructed with.
    void ReadSkeleton(const Json& value, const std::string& path)
    {
        if (!Fields(value, path,
                    {"rest", "shoulderWidth", "hipWidth", "upperArm", "lowerArm", "upperLeg", "lowerLeg"}))
        {
            return;
        }
        AnimationSkeleton& skeleton = _asset.skeleton;
        if (value.contains("rest"))
        {
            ReadRestPose(value["rest"], Child(path, "rest"));
        }
        // The target's present value serves as the fallback, so a missing field writes the default
        // back unchanged. The lower bound of 0.01 keeps limbs from having zero or negative length.
        auto length = [&](std::string_view key, float& target)
        {
            if (const std::optional<float> number = OptionalNumber(value, key, path, target, 0.01f, 5.0f))
            {
                target = *number;
            }
        };
        length("shoulderWidth", skeleton.shoulderWidth);
        length("hipWidth", skeleton.hipWidth);
        length("upperArm", skeleton.upperArm);
        length("lowerArm", skeleton.lowerArm);
        length("upperLeg", skeleton.upperLeg);
        length("lowerLeg", skeleton.lowerLeg);
    }

    // Points may be given singly; those not named keep their place in the default rest pose, so a
    // file can move just the head.
    void ReadRestPose(const Json& value, const std::string& path)
    {
        if (!Fields(value, path, {"leftFoot", "rightFoot", "leftHand", "rightHand", "hips", "head"}))
        {
            return;
        }
        for (int point = 0; point < PosePointCount; ++point)
        {
            const std::string key(PosePointNames[point]);
            if (value.contains(key))
            {
                if (const std::optional<Vec3> position = Point(value[key], Child(path, key)))
                {
                    _asset.skeleton.rest.points[static_cast<size_t>(point)] = *position;
                }
            }
        }
    }

    void ReadParameters(const Json& value, const std::string& path)
    {
        if (!value.is_array())
        {
            Error(path, "must be an array");
            return;
        }
        for (size_t index = 0; index < value.size(); ++index)
        {
            ReadParameter(value[index], Child(path, index));
        }
    }

    // Adds one parameter, or reports why not. Its index is its place among the accepted
    // parameters, and curves, states and blends store that index, so the list must not be
    // reordered afterwards.
    void ReadParameter(const Json& value, const std::string& path)
    {
        if (!Fields(value, path, {"name", "type", "default"}))
        {
            return;
        }
        const Json* nameField = Required(value, "name", path, Json::value_t::string);
        const Json* typeField = Required(value, "type", path, Json::value_t::string);
        // Both fields are looked up before this test, so that one load reports both when both are
        // missing.
        if (nameField == nullptr || typeField == nullptr)
        {
            return;
        }
        AnimationParameterDef parameter;
        parameter.name = nameField->get<std::string>();
        parameter.hash = Hash(parameter.name);
        if (parameter.name.empty())
        {
            Error(Child(path, "name"), "must be a non-empty string");
            return;
        }
        // Compares hashes and not names, because parameters can be addressed by hash: two names
        // with the same hash could not be told apart and the second is refused.
        if (_asset.FindParameter(parameter.hash) >= 0)
        {
            Error(Child(path, "name"), "a parameter named \"" + parameter.name + "\" is already defined");
            return;
        }
        const std::string type = typeField->get<std::string>();
        if (type == "float")
        {
            parameter.type = AnimationParameterDef::Type::Float;
            const std::optional<float> fallback = OptionalNumber(value, "default", path, 0.0f, -1e9f, 1e9f);
            parameter.defaultValue = fallback.value_or(0.0f);
        }
        else if (type == "bool")
        {
            parameter.type = AnimationParameterDef::Type::Bool;
            // Bools live among the floats, so a default of true is stored as 1.
            parameter.defaultValue = OptionalBool(value, "default", path, false) ? 1.0f : 0.0f;
        }
        else
        {
            Error(Child(path, "type"), "must be \"float\" or \"bool\", not \"" + type + "\"");
            return;
        }
        _asset.parameters.push_back(std::move(parameter));
    }

    void ReadClips(const Json& value, const std::string& path)
    {
        // Names first, so that clips may appear in any order relative to the states that play them.
        for (const auto& [name, clipValue] : value.items())
        {
            AnimationClip clip;
            clip.name = name;
            _asset.clips.push_back(std::move(clip));
        }
        size_t index = 0;
        // This second pass walks the same object in the same order, so the running index pairs
        // each value with the clip named above. No clip is added any more, which keeps the
        // reference passed to ReadClip valid.
        for (const auto& [name, clipValue] : value.items())
        {
            ReadClip(clipValue, Child(path, name), _asset.clips[index++]);
        }
    }

    // Fills a clip that is already in the asset under its name. The parts after the length are
    // optional and read independently of each other, so a mistake in one does not hide those in
    // the next.
    void ReadClip(const Json& value, const std::string& path, AnimationClip& clip)
    {
        if (!Fields(value, path, {"length", "pose", "rootMotion", "curves", "events"}))
        {
            return;
        }
        if (const Json* length = Required(value, "length", path, Json::value_t::number_float))
        {
            const std::optional<float> seconds = Number(*length, Child(path, "length"));
            if (seconds && !(*seconds > 0.0f))
            {
                Error(Child(path, "length"), "must be more than 0 seconds");
            }
            // A refused length becomes 1 second so that the clip stays well formed while the rest
            // of it is read; the error above still fails the load.
            clip.length = seconds && *seconds > 0.0f ? *seconds : 1.0f;
        }
        if (value.contains("pose"))
        {
            ReadPose(value["pose"], Child(path, "pose"), clip);
        }
        if (value.contains("rootMotion"))
        {
            ReadRootMotion(value["rootMotion"], Child(path, "rootMotion"), clip);
        }
        if (value.contains("curves"))
        {
            ReadCurves(value["curves"], Child(path, "curves"), clip);
        }
        if (value.contains("events"))
        {
            ReadEvents(value["events"], Child(path, "events"), clip);
        }
    }

    // Reads a track of timed positions per body point. Key times are normalised, so 0.5 is the
    // middle of the clip whatever its length in seconds.
    void ReadPose(const Json& value, const std::string& path, AnimationClip& clip)
    {
        if (!Fields(value, path, {"leftFoot", "rightFoot", "leftHand", "rightHand", "hips", "head"}))
        {
            return;
        }
        for (int point = 0; point < PosePointCount; ++point)
        {
            const std::string key(PosePointNames[point]);
            if (!value.contains(key))
            {
                // A point without a track is allowed; its entry in the clip's pose stays as
                // constructed.
                continue;
            }
            const std::string at = Child(path, key);
            const Json& keys = value[key];
            if (!keys.is_array() || keys.empty())
            {
                Error(at, "must be a non-empty array of keys [time, x, y, z]");
                continue;
            }
            std::vector<TrackKey<Vec3>> track;
            for (size_t index = 0; index < keys.size(); ++index)
            {
                const std::string keyPath = Child(at, index);
                const auto numbers = Numbers(keys[index], keyPath, 4, "a key [time, x, y, z]");
                // Numbers comes first because CheckTime reads the key's first number. A bad key is
                // reported and dropped, and the remaining keys are still checked.
                if (numbers && CheckTime((*numbers)[0], keyPath))
                {
                    track.push_back({(*numbers)[0], {(*numbers)[1], (*numbers)[2], (*numbers)[3]}});
                }
            }
            clip.pose[static_cast<size_t>(point)] = KeyTrack<Vec3>(std::move(track));
        }
    }

    // A root moves either by keys or by a constant velocity with a yaw speed. Giving both is
    // refused here, so code that plays a clip loaded from a file need not choose between them.
    void ReadRootMotion(const Json& value, const std::string& path, AnimationClip& clip)
    {
        if (!Fields(value, path, {"keys", "velocity", "yawSpeed"}))
        {
            return;
        }
        const bool hasKeys = value.contains("keys");
        if (hasKeys && (value.contains("velocity") || value.contains("yawSpeed")))
        {
            Error(path, "gives both keys and a velocity; a clip's root moves by one or the other");
            return;
        }
        if (hasKeys)
        {
            ReadRootKeys(value["keys"], Child(path, "keys"), clip);
            return;
        }
        if (value.contains("velocity"))
        {
            if (const std::optional<Vec3> velocity = Point(value["velocity"], Child(path, "velocity")))
            {
                clip.rootVelocity = *velocity;
            }
        }
        // A missing yawSpeed gives 0, so a clip with a velocity alone moves without turning.
        if (const std::optional<float> yawSpeed = OptionalNumber(value, "yawSpeed", path, 0.0f, -1e4f, 1e4f))
        {
            clip.rootYawSpeed = *yawSpeed;
        }
    }

    // Keys hold a time, a position and a yaw, and are appended in file order, so that order has to
    // be the order in time.
    void ReadRootKeys(const Json& keys, const std::string& path, AnimationClip& clip)
    {
        if (!keys.is_array() || keys.empty())
        {
            Error(path, "must be a non-empty array of keys [time, x, y, z, yaw]");
            return;
        }
        // Lies below the lowest time CheckTime accepts, so the first key passes the order test.
        float previousTime = -1.0f;
        for (size_t index = 0; index < keys.size(); ++index)
        {
            const std::string keyPath = Child(path, index);
            const auto numbers = Numbers(keys[index], keyPath, 5, "a key [time, x, y, z, yaw]");
            if (!numbers || !CheckTime((*numbers)[0], keyPath))
            {
                continue;
            }
            // Equal times pass; only a step back is refused. A refused key does not move
            // previousTime: with times 0, 0.6, 0.4 and 0.5, both 0.4 and 0.5 are reported, as each
            // is compared with 0.6.
            if ((*numbers)[0] < previousTime)
            {
                Error(keyPath, "keys must be in time order");
                continue;
            }
            previousTime = (*numbers)[0];
            clip.rootKeys.push_back(
                {(*numbers)[0], {(*numbers)[1], (*numbers)[2], (*numbers)[3]}, (*numbers)[4]});
        }
    }

    // The field names are parameter names here, so there is no fixed list to check them against;
    // ParameterOfType does that work and reports an unknown or a bool parameter.
    void ReadCurves(const Json& value, const std::string& path, AnimationClip& clip)
    {
        if (!value.is_object())
        {
            Error(path, "must be an object of parameter names to keys [time, value]");
            return;
        }
        for (const auto& [name, keys] : value.items())
        {
            const std::string at = Child(path, name);
            // The key is wrapped as a JSON value so that the same lookup serves it as serves the
            // fields that hold a parameter's name.
            const int parameter = ParameterOfType(Json(name), at, AnimationParameterDef::Type::Float);
            if (parameter < 0)
            {
                continue;
            }
            if (!keys.is_array() || keys.empty())
            {
                Error(at, "must be a non-empty array of keys [time, value]");
                continue;
            }
            std::vector<TrackKey<float>> track;
            for (size_t index = 0; index < keys.size(); ++index)
            {
                const std::string keyPath = Child(at, index);
                const auto numbers = Numbers(keys[index], keyPath, 2, "a key [time, value]");
                if (numbers && CheckTime((*numbers)[0], keyPath))
                {
                    track.push_back({(*numbers)[0], (*numbers)[1]});
                }
            }
            // The mark is on the parameter and so holds for the whole controller, even if a single
            // clip has a curve for it.
            _asset.parameters[static_cast<size_t>(parameter)].curveDriven = true;
            clip.curves.push_back({parameter, KeyTrack<float>(std::move(track))});
        }
    }

    // An event needs a time and a function; its three values are optional and default to 0, 0 and
    // an empty string. Events are kept in file order, which is not checked against their times.
    void ReadEvents(const Json& value, const std::string& path, AnimationClip& clip)
    {
        if (!value.is_array())
        {
            Error(path, "must be an array");
            return;
        }
        for (size_t index = 0; index < value.size(); ++index)
        {
            const std::string at = Child(path, index);
            const Json& entry = value[index];
            if (!Fields(entry, at, {"time", "function", "floatValue", "intValue", "stringValue"}))
            {
                continue;
            }
            AnimationEventKey event;
            const Json* time = Required(entry, "time", at, Json::value_t::number_float);
            const Json* function = Required(entry, "function", at, Json::value_t::string);
            // Both lookups are made before this test, so an entry lacking both fields gets both
            // errors.
            if (time == nullptr || function == nullptr)
            {
                continue;
            }
            const std::optional<float> seconds = Number(*time, Child(at, "time"));
            const std::optional<std::string> name = Name(*function, Child(at, "function"));
            if (!seconds || !name || !CheckTime(*seconds, Child(at, "time")))
            {
                continue;
            }
            event.time = *seconds;
            event.function = *name;
            event.floatValue = OptionalNumber(entry, "floatValue", at, 0.0f, -1e9f, 1e9f).value_or(0.0f);
            // Read as a float and then cut to an int, so 2.9 becomes 2. The bounds of 1e9 fit a
            // 32-bit int, which keeps the cast defined.
            event.intValue =
                static_cast<int>(OptionalNumber(entry, "intValue", at, 0.0f, -1e9f, 1e9f).value_or(0.0f));
            if (entry.contains("stringValue"))
            {
                if (entry["stringValue"].is_string())
                {
                    event.stringValue = entry["stringValue"].get<std::string>();
                }
                else
                {
                    Error(Child(at, "stringValue"), "must be a string");
                }
            }
            clip.events.push_back(std::move(event));
        }
    }

    // ReadRoot has already made sure that this is an array, so only emptiness is left to check.
    void ReadLayers(const Json& value, const std::string& path)
    {
        if (value.empty())
        {
            Error(path, "must hold at least one layer");
            return;
        }
        for (size_t index = 0; index < value.size(); ++index)
        {
            ReadLayer(value[index], Child(path, index));
        }
    }

    // Builds the layer aside and adds it at the end. States come first, then their exits, then the
    // default state, because the last two refer to states by name and store indices into the
    // finished list.
    void ReadLayer(const Json& value, const std::string& path)
    {
        if (!Fields(value, path, {"name", "weight", "ikPass", "defaultState", "states"}))
        {
            return;
        }
        AnimationLayerDef layer;
        if (const Json* name = Required(value, "name", path, Json::value_t::string))
        {
            layer.name = name->get<std::string>();
        }
        for (const AnimationLayerDef& other : _asset.layers)
        {
            // The new layer is not in the asset yet, so it is not compared with itself.
            if (other.name == layer.name)
            {
                Error(Child(path, "name"), "a layer named \"" + layer.name + "\" is already defined");
            }
        }
        layer.weight = OptionalNumber(value, "weight", path, 1.0f, 0.0f, 1.0f).value_or(1.0f);
        layer.ikPass = OptionalBool(value, "ikPass", path, false);
        const Json* states = Required(value, "states", path, Json::value_t::array);
        if (states == nullptr)
        {
            return;
        }
        if (states->empty())
        {
            Error(Child(path, "states"), "must hold at least one state");
            // Returns before the layer is added: with no states there is nothing the default index
            // could refer to.
            return;
        }
        // Exits name states that may come later, so they are read once every state is known; a refused
        // state leaves no entry, so each accepted state keeps its index in the file for the exit's path.
        std::vector<std::pair<size_t, const Json*>> exits;
        for (size_t index = 0; index < states->size(); ++index)
        {
            const std::string at = Child(Child(path, "states"), index);
            AnimationStateDef state;
            if (ReadState((*states)[index], at, layer, state))
            {
                const auto exit = (*states)[index].find("exit");
                // The entry is added together with the state below, also when there is no exit, so
                // that both lists stay the same length. The pointer leads into the document, which
                // is not changed while it is read.
                exits.emplace_back(index, exit != (*states)[index].end() ? &*exit : nullptr);
                layer.states.push_back(std::move(state));
            }
        }
        for (size_t accepted = 0; accepted < layer.states.size(); ++accepted)
        {
            // If the second of three states was refused, the lists hold file indices 0 and 2. The
            // state at accepted index 1 is then reported under "/states/2", which is where the
            // file has it.
            const auto [fileIndex, exit] = exits[accepted];
            if (exit != nullptr)
            {
                ReadExit(*exit, Child(Child(Child(path, "states"), fileIndex), "exit"), layer,
                         layer.states[accepted]);
            }
        }
        // Without this field the layer starts in its first state, index 0.
        if (value.contains("defaultState"))
        {
            const std::string at = Child(path, "defaultState");
            if (const std::optional<std::string> name = Name(value["defaultState"], at))
            {
                layer.defaultState = FindStateByName(layer, *name);
                if (layer.defaultState < 0)
                {
                    Error(at, "unknown state \"" + *name + "\" in layer \"" + layer.name + "\"");
                    // Replaces the -1 of the failed search, so that the layer does not carry a
                    // negative index while reading goes on.
                    layer.defaultState = 0;
                }
            }
        }
        _asset.layers.push_back(std::move(layer));
    }

    // Compares the full name within the layer: "Climb.Brace Idle" is found, "Brace Idle" alone is
    // not. Returns -1 when there is no such state. Names are unique in a layer, as ReadState
    // refuses a second one.
    static int FindStateByName(const AnimationLayerDef& layer, const std::string& name)
    {
        for (size_t index = 0; index < layer.states.size(); ++index)
        {
            if (layer.states[index].name == name)
            {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    // Fills a state and answers whether it may join the layer. False means it has no usable name
    // or no motion field; mistakes found after that are reported but still give true. The state
    // can then be named by exits and as the default without causing further "unknown state"
    // errors.
    bool ReadState(const Json& value, const std::string& path, const AnimationLayerDef& layer,
                   AnimationStateDef& state)
    {
        if (!Fields(
                value, path,
                {"name", "motion", "loop", "speed", "speedParameter", "mirror", "mirrorParameter", "exit"}))
        {
            return false;
        }
        const Json* name = Required(value, "name", path, Json::value_t::string);
        // Looked up by hand because a motion may be a string or an object, and Required accepts a
        // single type.
        const Json* motion = value.contains("motion") ? &value["motion"] : nullptr;
        if (motion == nullptr)
        {
            Error(path, "missing field \"motion\"");
        }
        if (name == nullptr || motion == nullptr)
        {
            return false;
        }
        state.name = name->get<std::string>();
        // The layer holds the states accepted so far, so of two with the same name the later one
        // is refused.
        if (state.name.empty() || FindStateByName(layer, state.name) >= 0)
        {
            Error(Child(path, "name"), state.name.empty()
                                           ? "must be a non-empty string"
                                           : "a state named \"" + state.name + "\" is already in this layer");
            return false;
        }
        // Three hashes let a state be found by three spellings. For "Climb.Brace Idle" in a layer
        // "Base" they are taken from "Base.Climb.Brace Idle", "Climb.Brace Idle" and "Brace Idle".
        state.fullPathHash = Hash(layer.name + "." + state.name);
        state.nameHash = Hash(state.name);
        state.shortNameHash = Hash(ShortName(state.name));
        ReadMotion(*motion, Child(path, "motion"), state.motion);
        state.loop = OptionalBool(value, "loop", path, true);
        state.speed = OptionalNumber(value, "speed", path, 1.0f, 0.0f, 100.0f).value_or(1.0f);
        // ParameterOfType is called only when the field is there, since a missing one is no
        // mistake and leaves the index at -1.
        if (value.contains("speedParameter"))
        {
            state.speedParameter = ParameterOfType(value["speedParameter"], Child(path, "speedParameter"),
                                                   AnimationParameterDef::Type::Float);
        }
        state.mirror = OptionalBool(value, "mirror", path, false);
        if (value.contains("mirrorParameter"))
        {
            state.mirrorParameter = ParameterOfType(value["mirrorParameter"], Child(path, "mirrorParameter"),
                                                    AnimationParameterDef::Type::Bool);
        }
        return true;
    }

    // A string names a clip; an object is a blend of children, each with a motion of its own, so
    // blends can be nested and this method calls itself through ReadBlendChild.
    void ReadMotion(const Json& value, const std::string& path, AnimationMotion& motion)
    {
        if (value.is_string())
        {
            const std::string name = value.get<std::string>();
            // Works for clips anywhere in the file, as ReadClips has run before the layers are
            // read.
            motion.clip = _asset.FindClip(name);
            if (motion.clip < 0)
            {
                Error(path, "unknown clip \"" + name + "\"");
            }
            return;
        }
        if (!Fields(value, path, {"blend", "children"}))
        {
            return;
        }
        const Json* blend = value.contains("blend") ? &value["blend"] : nullptr;
        const Json* children = Required(value, "children", path, Json::value_t::array);
        if (blend == nullptr)
        {
            Error(path, "missing field \"blend\" (the float parameter the children blend by)");
        }
        if (blend == nullptr || children == nullptr)
        {
            return;
        }
        // A bad parameter does not stop the reading here, so that the children's mistakes are
        // reported in the same load.
        motion.parameter = ParameterOfType(*blend, Child(path, "blend"), AnimationParameterDef::Type::Float);
        if (children->empty())
        {
            Error(Child(path, "children"), "must hold at least one child");
        }
        for (size_t index = 0; index < children->size(); ++index)
        {
            ReadBlendChild((*children)[index], Child(Child(path, "children"), index), motion);
        }
        // A blend is kept whole or not at all. If one of three children was refused, two remain,
        // the sizes differ, and both lists are emptied together, as a child and its threshold
        // belong to the same index.
        if (motion.parameter < 0 || motion.children.size() != children->size() || children->empty())
        {
            motion.children.clear();
            motion.thresholds.clear();
        }
    }

    // Adds a threshold and a motion together or neither, which keeps the two lists in step.
    // ReadMotion notices a refused child by the shorter list.
    void ReadBlendChild(const Json& value, const std::string& path, AnimationMotion& motion)
    {
        if (!Fields(value, path, {"threshold", "motion"}))
        {
            return;
        }
        const Json* threshold = Required(value, "threshold", path, Json::value_t::number_float);
        if (threshold == nullptr || !value.contains("motion"))
        {
            // A missing or mistyped threshold has been reported by Required, so only the missing
            // motion needs its own message.
            if (threshold != nullptr)
            {
                Error(path, "missing field \"motion\"");
            }
            return;
        }
        const std::optional<float> at = Number(*threshold, Child(path, "threshold"));
        if (!at)
        {
            return;
        }
        // Thresholds must rise strictly: 0, 1.5, 3 is accepted, while in 0, 1.5, 1.5 the third is
        // refused. The comparison is with the last accepted child, as a refused one leaves no
        // threshold behind.
        if (!motion.thresholds.empty() && !(*at > motion.thresholds.back()))
        {
            Error(Child(path, "threshold"), "thresholds must rise from one child to the next");
            return;
        }
        AnimationMotion child;
        // ReadMotion returns nothing, so a longer error list is how a failure inside the child, at
        // whatever depth, is noticed.
        const size_t errorsBefore = _errors.size();
        ReadMotion(value["motion"], Child(path, "motion"), child);
        if (_errors.size() != errorsBefore)
        {
            return;
        }
        motion.thresholds.push_back(*at);
        motion.children.push_back(std::move(child));
    }

    // Sets the state's exit only once the target and the three numbers are good; on a mistake the
    // state is left without one. The layer's list must be complete by now, as the target may stand
    // later in the file.
    void ReadExit(const Json& value, const std::string& path, const AnimationLayerDef& layer,
                  AnimationStateDef& state)
    {
        if (!Fields(value, path, {"to", "exitTime", "duration", "offset"}))
        {
            return;
        }
        const Json* to = Required(value, "to", path, Json::value_t::string);
        if (to == nullptr)
        {
            return;
        }
        ExitTransition exit;
        // The target is sought in the same layer, so an exit cannot lead to another one. The index
        // stays right because the list does not change after the exits are read.
        exit.state = FindStateByName(layer, to->get<std::string>());
        if (exit.state < 0)
        {
            Error(Child(path, "to"),
                  "unknown state \"" + to->get<std::string>() + "\" in layer \"" + layer.name + "\"");
            return;
        }
        // Exit time counts passes of the state and may go beyond 1: 3 is the end of the third
        // pass. Duration and offset are in seconds, at most 60.
        const std::optional<float> exitTime = OptionalNumber(value, "exitTime", path, 1.0f, 0.0f, 1000.0f);
        const std::optional<float> duration = OptionalNumber(value, "duration", path, 0.25f, 0.0f, 60.0f);
        const std::optional<float> offset = OptionalNumber(value, "offset", path, 0.0f, 0.0f, 60.0f);
        // The three are read before this test, so that one load reports each that is wrong.
        if (!exitTime || !duration || !offset)
        {
            return;
        }
        exit.exitTime = *exitTime;
        exit.duration = *duration;
        exit.offset = *offset;
        state.exit = exit;
    }

    // Belongs to LoadDocument, which throws it away if errors were found.
    AnimationAsset& _asset;
    std::string _file;
    // In the order they were found. ReadBlendChild also compares its size before and after a step,
    // so entries must not be removed while reading.
    std::vector<AnimationAssetError> _errors;
};

} // namespace

// Goes through JsonReader's own description, so that a mistake in the content reads the same as
// one in the JSON syntax.
std::string AnimationAssetError::ToString() const
{
    return JsonReader::Describe(file, JsonReadError{path, line, message});
}

// Reads the file anew on each call, under the size limit TextFile has for animation assets;
// LoadShared is the call that reuses a loaded one. The path doubles as the source name in
// messages.
AnimationAssetLoadResult AnimationAssetLoader::LoadFile(const std::string& path)
{
    return LoadDocument(JsonReader::ReadFile(path, TextFile::Limit::AnimationAsset), path);
}

// The same path without a file: sourceName is used for messages and as the asset's source.
AnimationAssetLoadResult AnimationAssetLoader::LoadText(std::string_view text, const std::string& sourceName)
{
    return LoadDocument(JsonReader::Parse(text), sourceName);
}

// Common end of the load calls. The result holds either an asset and no errors, or no asset and at
// least one error.
AnimationAssetLoadResult AnimationAssetLoader::LoadDocument(const JsonReadResult& document,
                                                            const std::string& sourceName)
{
    // The text could not be read or parsed, so there is no tree to walk. This single error is
    // passed on with the line the JSON reader gave it.
    if (document.error)
    {
        return {nullptr, {{sourceName, document.error->path, document.error->line, document.error->message}}};
    }
    const Json& root = *document.root;
    auto asset = std::make_shared<AnimationAsset>();
    asset->source = sourceName;
    AssetReader reader(*asset, sourceName);
    try
    {
        reader.ReadRoot(root);
    }
    catch (const nlohmann::json::exception& error)
    {
        // The reader checks every type before it reads a value; this is a last guard, not a path taken.
        return {nullptr, {{sourceName, "", 0, error.what()}}};
    }
    std::vector<AnimationAssetError> errors = reader.TakeErrors();
    // One error is enough to drop the asset, because a refused part may have left a default or an
    // index of -1 in it.
    if (!errors.empty())
    {
        return {nullptr, std::move(errors)};
    }
    // From here on the asset is handed out as const, which is what lets several controllers share
    // it.
    return {std::move(asset), {}};
}

// Loads a file on the first call and returns the same asset on later ones. The path is compared as
// text, so two spellings of one file give two assets.
AnimationAssetLoadResult AnimationAssetLoader::LoadShared(const std::string& path)
{
    // The map holds a reference of its own, so an asset stays loaded until the program ends, and a
    // later change to the file is not picked up.
    static std::map<std::string, std::shared_ptr<const AnimationAsset>> loaded;
    if (const auto found = loaded.find(path); found != loaded.end())
    {
        return {found->second, {}};
    }
    AnimationAssetLoadResult result = LoadFile(path);
    // Failures are not kept: the next call reads the file again and can succeed once it has been
    // corrected.
    if (result.IsOk())
    {
        loaded.emplace(path, result.asset);
    }
    return result;
}

} // namespace hh
