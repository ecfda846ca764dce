/*
 * Builds the texts the user reads about recovery copies from string templates. The offer to
 * recover a copy left by a program that is gone names where its work came from, when the copy was
 * made and how large it is. It adds a warning when the original file is gone or was changed after
 * the copy. Helpers render a moment briefly, name recovered work, and list the copies that could
 * not be read.
 */
#include "shell/UntRecoveryQuestions.h"

#include "model/UntStrings.h"
#include "shell/UntShortenPath.h"
#include "storage/UntUtils.h"

#include <QFileInfo>
#include <QLocale>

QString RecoveryOffer(const TOrphanCopy& orphan) {
    const std::optional<QString>& origin = orphan.Origin();
    // The place is the copy's origin file when it has one, else the read-only copy it was made of,
    // else the wording for a new document.
    const QString place = origin ? *origin
                          : orphan.CopyOf()
                              ? FillTemplate(LoadStr(StrReadOnlyCopy), *orphan.CopyOf())
                              : LoadStr(StrNewDocument);
    QString text = FillTemplate(LoadStr(StrRecoveryOffer), orphan.Project().Title, place);
    text += QStringLiteral("\n\n") +
            FillTemplate(
                LoadStr(StrRecoveryCopyMade), MomentText(orphan.Made()),
                QLocale().formattedDataSize(orphan.Size(), 1, QLocale::DataSizeTraditionalFormat));
    // Only a copy with an origin file is checked against that file: a missing file, or one
    // modified after the copy was made, gets a sentence of its own.
    if (origin) {
        const QFileInfo file(*origin);
        if (!file.exists())
            text += QLatin1Char(' ') + FillTemplate(LoadStr(StrRecoveryFileGone), file.fileName());
        else if (file.lastModified() > orphan.Made())
            text += QLatin1Char(' ') + FillTemplate(LoadStr(StrRecoveryFileNewer), file.fileName(),
                                                    MomentText(file.lastModified()));
    }
    return text + QStringLiteral("\n\n") + LoadStr(StrRecoveryChoice);
}

QString MomentText(const QDateTime& moment) {
    const QDateTime local = moment.toLocalTime();
    // A moment of today shows its time only; any other day shows date and time, both in the
    // locale's short format.
    if (local.date() == QDate::currentDate())
        return QLocale().toString(local.time(), QLocale::ShortFormat);
    return QLocale().toString(local, QLocale::ShortFormat);
}

QString RecoveredName(const QString& title, const std::optional<QString>& path) {
    // Work with a path is named by its file name; work never saved keeps its project title.
    return path ? FileNamePart(*path) : title;
}

QString UnreadableCopiesText(const std::vector<TUnreadableCopy>& copies) {
    QString text = LoadStr(StrRecoveryUnreadable);
    for (const TUnreadableCopy& copy : copies)
        text += QStringLiteral("\n\n") +
                FillTemplate(LoadStr(StrRecoveryUnreadableCopy), copy.Path, copy.Reason);
    return text;
}
