#pragma once

#include <string>
#include <vector>

namespace hh
{

class GameObject;

/// One problem found in a level, template or script file: where it is and what is wrong.
struct LoadError
{
    /// The file as it was given to the loader.
    std::string file;
    /// JSON pointer of the offending value ("/objects/3/components/0/size"); "" for the whole file.
    std::string path;
    /// Line in the file, for syntax errors; 0 when the error is about a value rather than the text.
    int line = 0;
    /// A plain sentence saying what is wrong.
    std::string message;

    /// "file:line: message" or "file: path: message".
    std::string ToString() const;
};

/// The outcome of loading (or checking) a file. When there is any error, nothing was built.
struct LoadResult
{
    std::vector<LoadError> errors;
    /// The root objects the load created, in file order (empty after a check or a failed load).
    std::vector<GameObject*> roots;
    /// Names of the templates the load registered with the scene.
    std::vector<std::string> templates;

    bool Ok() const { return errors.empty(); }
    /// Every error on its own line.
    std::string ErrorText() const;
};

} // namespace hh
