// zelto: the window that converts KIM-1 programs between the kinds of file
// and carries them to the board.

#include "commandlinewords.h"
#include "convert/version.h"
#include "files/standardstreams.h"
#include "files/unfinishedoutputs.h"
#include "programtext.h"
#include "uzelto.h"
#include "windowarguments.h"
#include "zeltoapplication.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int ExitUsage = 2;

int ReportUsageError(const std::string& problem)
{
    zelto::ShowProgramText("zelto: " + problem + '\n' + zelto::WindowUsageText, zelto::ProgramTextKind::Error);
    return ExitUsage;
}

// Qt's own options (-platform NAME, -style NAME, ...) begin with a dash;
// "--" is zelto's alone, and Qt leaves it where it is.
bool MayHoldQtOptions(const std::vector<std::string>& words)
{
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& word) { return word.size() > 1 && word[0] == '-' && word != "--"; });
}

}  // namespace

int main(int argc, char** argv)
{
    zelto::EnsureStandardStreamsOpen();
    // A stop signal leaves no half-written output behind.
    zelto::RemoveUnfinishedOutputsOnStop();
    // The help, the version and a wrong call that no option of Qt's can
    // mend are printed before the application object exists: they need no
    // display.
    using Action = zelto::WindowArguments::Action;
    const std::vector<std::string> given = zelto::CommandLineWords(argc, argv);
    const zelto::WindowArguments asked = zelto::ParseWindowArguments(given);
    if (asked.action == Action::PrintHelp)
        return zelto::ShowProgramText(zelto::WindowUsageText, zelto::ProgramTextKind::Information) ? 0 : 1;
    if (asked.action == Action::PrintVersion)
        return zelto::ShowProgramText(std::string(zelto::VersionText) + '\n', zelto::ProgramTextKind::Information) ? 0 : 1;
    if (asked.action == Action::UsageError && !MayHoldQtOptions(given))
        return ReportUsageError(asked.problem);
    zelto::ZeltoApplication application(argc, argv);
    // Qt has taken its own options (-platform, -style, ...) out by now.
    std::vector<std::string> words;
    for (const QString& word : QCoreApplication::arguments().mid(1))
        words.push_back(word.toStdString());
    const zelto::WindowArguments arguments = zelto::ParseWindowArguments(words);
    if (arguments.action == Action::UsageError)
        return ReportUsageError(arguments.problem);
    zelto::Tfzelto fzelto;
    if (arguments.input)
        fzelto.ChooseInput(QString::fromStdString(*arguments.input));
    fzelto.show();
    return application.exec();
}
