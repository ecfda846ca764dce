/*
 * Offers the example projects of the interface's language in a list dialog and loads the one
 * chosen, and maps an example file to its counterpart in the other language. The list is filled
 * again from the localized templates folder each time the program shows the dialog. OK or a
 * double-click loads the selected file. Success closes the dialog with accept; failure shows an
 * error and then rejects.
 */
#include "shell/UntSelectExample.h"

#include "model/UntStrings.h"
#include "storage/UntProgramFolder.h"
#include "workspace/UntHelpContext.h"
#include "workspace/UntMainHost.h"
#include "workspace/UntModalSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The examples of the interface's language, with their own reference project.
QString ExampleFolder() {
    return LocalizedFile(QStringLiteral("templates/"));
}

// The examples told in both languages, by their file names.
struct TTwins {
    const char* English;
    const char* French;
};

// Each pair names one example in the English templates folder and in its fr subfolder; the first
// pair has the same name in both.
constexpr TTwins Twins[] = {
    {"reference.swot", "reference.swot"},
    {"Family bakery - online sales.swot", "Boulangerie familiale - vente en ligne.swot"},
    {"Town library - renewal.swot", "Bibliothèque municipale - rénovation.swot"},
};

} // namespace

QString ExampleOfInterfaceLanguage(const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absoluteDir().canonicalPath();
    const QDir english(ProgramFolder() + QStringLiteral("templates"));
    const QDir french(english.filePath(QStringLiteral("fr")));
    // canonicalPath is empty for a folder that does not exist, so the isEmpty checks keep a
    // missing folder from matching a missing templates folder.
    const bool inEnglish = !folder.isEmpty() && folder == english.canonicalPath();
    // A file outside both templates folders comes back unchanged.
    if (folder.isEmpty() || (!inEnglish && folder != french.canonicalPath()))
        return path;
    const bool wantFrench = InterfaceLanguage() == TLanguage::French;
    for (const TTwins& twins : Twins) {
        // The name is looked up in the column of the folder the file lies in. For example, "Town
        // library - renewal.swot" in templates, with a French interface, gives the Bibliothèque
        // file in templates/fr.
        const QString name = QString::fromUtf8(inEnglish ? twins.English : twins.French);
        if (file.fileName() != name)
            continue;
        const QString twin = wantFrench ? french.filePath(QString::fromUtf8(twins.French))
                                        : english.filePath(QString::fromUtf8(twins.English));
        // The twin is taken only when it exists as a file; otherwise, and for a name not in the
        // table, the given path stands.
        return QFileInfo(twin).isFile() ? twin : path;
    }
    return path;
}

TDlgSelectExample::TDlgSelectExample(TMainHost& host, QWidget* parent)
    : TMPDialog(host, hcNone, parent) {
    setObjectName(QStringLiteral("DlgSelectExample"));
    SetTitle(LoadStr(StrExampleCaption));
    resize(360, 300);
    LstExamples = new QListWidget(Body());
    LstExamples->setObjectName(QStringLiteral("LstExamples"));
    LstExamples->setAccessibleName(LoadStr(StrExampleCaption));
    BodyLayout()->addWidget(LstExamples);
    connect(BtOk, &QPushButton::clicked, this, &TDlgSelectExample::BtOkClick);
    connect(LstExamples, &QListWidget::itemDoubleClicked, this, &TDlgSelectExample::BtOkClick);
}

void TDlgSelectExample::showEvent(QShowEvent* event) {
    // A spontaneous show, such as a restore from minimized, keeps the list and its selection as
    // they are.
    if (event->spontaneous())
        return TMPDialog::showEvent(event);
    LstExamples->clear();
    const QDir templates(ExampleFolder());
    // Only files ending in .swot are listed, in the directory's own order.
    LstExamples->addItems(
        templates.entryList({QStringLiteral("*.swot")}, QDir::Files, QDir::Unsorted));
    TMPDialog::showEvent(event);
}

void TDlgSelectExample::BtOkClick() {
    const QListWidgetItem* item = LstExamples->currentItem();
    // A current item that is not selected counts as no choice.
    if (!item || !item->isSelected()) {
        Host.Seam().Error(this, LoadStr(StrExamplePrompt));
        return;
    }
    const QString path = ExampleFolder() + item->text();
    if (LoadExample(path)) {
        accept();
    } else {
        Host.Seam().Error(this, LoadStr(StrExampleLoadFailed));
        reject();
    }
}
