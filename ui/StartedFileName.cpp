#include "ui/StartedFileName.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace ui {

namespace {

std::string runningExecutable()
{
    // The kernel's own bytes where it tells them; the application object's text elsewhere.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) return self.native();
    return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
}

} // namespace

std::string fileNameStartedBy(std::string_view firstArgument)
{
    if (firstArgument.find('/') == std::string_view::npos) return runningExecutable();
    if (firstArgument.front() == '/') return std::string(firstArgument);
    // Neither cleaned nor resolved: "a/link/.." must stay where the file system takes it.
    std::error_code error;
    std::string here = fs::current_path(error).native();
    if (here.empty() || here.back() != '/') here += '/';
    return here.append(firstArgument);
}

std::string startedFileName()
{
    const QStringList arguments = QCoreApplication::arguments();
    return fileNameStartedBy(
        arguments.isEmpty() ? std::string() : QFile::encodeName(arguments.first()).toStdString());
}

} // namespace ui
