/*
 * Finds the path to open at start-up, from the command line or the environment, and opens it in
 * the main window: a folder is opened in the tree and the file list, a file opens its folder and
 * then the file itself.
 */
#include "app/StartPath.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "app/MainForm.h"
#include "fileops/ui/FolderTree.h"

std::string StartPath(int argc, char** argv)
{
    std::string path;
    // The first argument that is neither empty nor starting with '-' wins; VOVIRO_OPEN_FILE is
    // read only when none qualifies.
    for (int i = 1; i < argc && path.empty(); ++i)
        if (argv[i][0] != '\0' && argv[i][0] != '-')
            path = argv[i];
    if (path.empty())
        if (const char* env = std::getenv("VOVIRO_OPEN_FILE"))
            path = env;
    // A relative path is made absolute against the working directory; getcwd with a null buffer
    // allocates, hence the free.
    if (!path.empty() && path[0] != '/') {
        if (char* cwd = getcwd(nullptr, 0)) {
            path = std::string(cwd) + "/" + path;
            std::free(cwd);
        }
    }
    return path;
}

void OpenStartPath(TForm1& form, const std::string& path)
{
    struct stat st = {};
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        form.PTShellTree1->SelectNativePath(path);
        form.FolderOpen(path, false);
        return;
    }
    // The folder keeps its trailing slash; a path with no slash gives npos + 1, which is 0, and so
    // an empty folder.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    form.PTShellTree1->SelectNativePath(folder);
    form.FolderOpen(folder, false);
    const int index = form.IndexOfFile(path);
    form.SelectFile(index);
    // SelectFile gets the index even when it is negative, but the file opens only when it was
    // found.
    if (index >= 0)
        form.Open1Click(&form);
}
