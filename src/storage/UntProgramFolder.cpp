/*
 * Finds the folder that holds the program's data files and picks the language's version of a file
 * there. ProgramFolder takes the MEROVAN_DATA_DIR folder when it is set, else the first candidate
 * with a templates subfolder, else the program's own folder. LocalizedFile and ReferenceTemplate
 * build their paths on that folder.
 */
#include "storage/UntProgramFolder.h"

#include "model/UntStrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFolder() {
    const QString chosen = qEnvironmentVariable("MEROVAN_DATA_DIR");
    if (!chosen.isEmpty())
        return QDir(chosen).absolutePath() + QLatin1Char('/');
    const QDir program(QCoreApplication::applicationDirPath());
    // The build folder keeps the tests and benchmarks one level below the program.
    for (const QString& candidate : {program.path(), program.filePath(QStringLiteral("..")),
                                     program.filePath(QStringLiteral("../share/merovan"))})
        if (QFileInfo(candidate + QStringLiteral("/templates")).isDir())
            return QDir(candidate).absolutePath() + QLatin1Char('/');
    // No candidate has a templates folder: the program's folder is used anyway, still ending with
    // a slash.
    return program.absolutePath() + QLatin1Char('/');
}

QString LocalizedFile(const QString& relative) {
    const QString folder = ProgramFolder();
    // Same language test as the string table's, so files and texts never disagree.
    if (InterfaceLanguage() == TLanguage::French) {
        // For "templates/reference.swot" name is 10, giving "templates/fr/reference.swot"; a path
        // without a slash gets 0, so "fr/" goes in front.
        const qsizetype name = relative.lastIndexOf(QLatin1Char('/')) + 1;
        const QString french =
            folder + relative.left(name) + QStringLiteral("fr/") + relative.mid(name);
        if (QFileInfo::exists(french))
            return french;
    }
    // A French file that does not exist falls back to the shared one.
    return folder + relative;
}

QString ReferenceTemplate() {
    return LocalizedFile(QStringLiteral("templates/reference.swot"));
}
