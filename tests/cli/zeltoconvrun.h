#pragma once

// Runs the built zeltoconv on real files, as a script would.

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace zelto {

struct Result {
    int status;
    std::string out;
    std::string err;
};

class ZeltoconvTest : public ::testing::Test {
protected:
    // Runs zeltoconv in the test's folder. Each argument is quoted so that
    // the shell passes "$0300" on as it stands; none of the tests' paths
    // holds a quote. stdinCommand, when given, feeds standard input;
    // prefix goes before the program (a time limit, say).
    Result Run(const std::vector<std::string>& arguments, const std::string& stdinCommand = "",
               const std::string& prefix = "")
    {
#ifdef _WIN32
        const std::string quote = "\"";
        std::string command = "cd /d " + quote + folder.Path("") + quote + " && ";
#else
        const std::string quote = "'";
        std::string command = "cd " + quote + folder.Path("") + quote + " && ";
#endif
        if (!stdinCommand.empty())
            command += stdinCommand + " | ";
        command += prefix + quote + ZELTOCONV_PATH + quote;
        for (const std::string& argument : arguments)
            command += " " + quote + argument + quote;
        command += " > " + quote + folder.Path("stdout") + quote + " 2> " + quote + folder.Path("stderr") + quote;
#ifdef _WIN32
        // cmd takes the outermost quotes off a command that holds several.
        command = quote + command + quote;
#endif
        int status = std::system(command.c_str());
#ifndef _WIN32
        status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
        return {status, Text(folder.Path("stdout")), Text(folder.Path("stderr"))};
    }

    // What the program printed, with the line ends of this system as "\n".
    static std::string Text(const std::string& path)
    {
        std::string text = test::ReadFile(path);
#ifdef _WIN32
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
#endif
        return text;
    }

    test::TempFolder folder;
};

}  // namespace zelto
