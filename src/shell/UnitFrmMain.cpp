/*
 * The program's main window. It builds the actions, menus, tool bar and status bar, hosts the
 * workspace frame in MainPanel, and sends each command to the document controller FDocuments, with
 * FFiles choosing the files. Questions and errors are shown through Seam(), which SetSeam can
 * replace. Commands that would replace the project first call ReturnFromExample and
 * AskToKeepChanges. Saving runs ReadyToSave, then AskAboutFileChange, then SaveTo. Reports,
 * pictures, slides and comparisons run as a TReportJob through RunJob, and DlgWaitReport stays up
 * until the job signals Written, Failed or Cancelled. Changes on disk, lock failures and recovery
 * problems arrive as controller signals and show as status-bar notices.
 */
#include "shell/UnitFrmMain.h"

#include "model/UntStrings.h"
#include "reports/UntComparisonReport.h"
#include "reports/UntConvert.h"
#include "reports/UntReportJob.h"
#include "reports/UntSlides.h"
#include "reports/UntStrategyPicture.h"
#include "shell/UntApplication.h"
#include "shell/UntBranding.h"
#include "shell/UntDlgAbout.h"
#include "shell/UntDlgCompare.h"
#include "shell/UntDlgMergeConflicts.h"
#include "shell/UntDlgProperties.h"
#include "shell/UntDlgWaitReport.h"
#include "shell/UntEditCommands.h"
#include "shell/UntFrmHelp.h"
#include "shell/UntFrmStart.h"
#include "shell/UntRecoveryQuestions.h"
#include "shell/UntSelectExample.h"
#include "shell/UntShortenPath.h"
#include "shell/UntWebLinks.h"
#include "storage/UntErrors.h"
#include "storage/UntIO.h"
#include "storage/UntInterchange.h"
#include "storage/UntJson.h"
#include "storage/UntLockFile.h"
#include "storage/UntProgramFolder.h"
#include "storage/UntRecovery.h"
#include "storage/UntSafeWrite.h"
#include "storage/UntUtils.h"
#include "storage/UntWorkFolder.h"
#include "workspace/UntFraTOWS.h"
#include "workspace/UntFrmGuideline.h"
#include "workspace/UntFrmTOWSItem.h"
#include "workspace/UntHelpContext.h"
#include "workspace/UntKeyboard.h"
#include "workspace/UntModalSeam.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QVBoxLayout>

namespace {

// Fixed widths in pixels of the two left labels of the status bar. ShowDocumentName shortens the
// path to StatusPathWidth less 8 pixels.
constexpr int StatusPathWidth = 300;
constexpr int StatusSpareWidth = 50;
// Fixed height of the tool bar in pixels; its icons are 16 by 16.
constexpr int ToolBarHeight = 28;

// Who holds a lock, as the questions about a file in use name them.
QString LockOwnerText(const TLockOwner& holder) {
    // An empty user name becomes the unknown-user text. The host and the moment are each added
    // only when known, and each wraps the text built so far: a user with a host fills the host
    // template with both, and a valid time then wraps that result in the since template, using the
    // short local date format.
    const QString who = holder.Who().isEmpty() ? LoadStr(StrUnknownUser) : holder.Who();
    QString owner =
        holder.Host.isEmpty() ? who : FillTemplate(LoadStr(StrLockOwnerHost), who, holder.Host);
    if (const QDateTime since = holder.Since(); since.isValid())
        owner = FillTemplate(LoadStr(StrLockOwnerSince), owner,
                             QLocale().toString(since, QLocale::ShortFormat));
    return owner;
}

// The characters of a file name that a notice of the status bar shows.
constexpr int LongestNoticeName = 40;

// A notice of the status bar, cut to its room, whole in its tooltip; none
// hides it.
void ShowNotice(QLabel* notice, const QString& text) {
    // The text is set even when empty, so a later notice replaces the old one at once. The label
    // can be cut by its Ignored width policy, so the tooltip keeps the whole text.
    notice->setText(text);
    notice->setToolTip(text);
    notice->setVisible(!text.isEmpty());
}

// How the picture of a view of the workspace is drawn: 0 the factor matrix,
// 1 the coupling view, 2 the strategy matrix.
TReportJob::TPictureDrawing PictureOfView(int view) {
    // Any view other than 1 or 2 gets the factor matrix: 0, an unknown number or a negative one
    // all draw the Swot kind. Each returned function takes the same arguments, so callers need not
    // know which picture they draw.
    if (view == 2)
        return [](const TProject& project, const QString& target,
                  const std::function<void()>& checkpoint) {
            // The checkpoint is passed on, so a cancel raised from it stops the drawing.
            SaveStrategyPicture(project, target, checkpoint);
        };
    const TPictureKind kind = view == 1 ? TPictureKind::Tows : TPictureKind::Swot;
    return [kind](const TProject& project, const QString& target,
                  const std::function<void()>& checkpoint) {
        SavePicture(kind, project, target, checkpoint);
    };
}

} // namespace

// FSeam exists before any question can be asked.
TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent), FSeam(std::make_unique<TModalSeam>()),
      FFiles(*this, *this, FSettings, FDocuments) {
    setObjectName(QStringLiteral("FrmMain"));
    SetHelpContext(this, hcMainWindow);
    // This size holds only until ShowWindow restores the saved geometry or maximizes the window.
    resize(790, 556);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* panelLayout = new QVBoxLayout(MainPanel);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    setCentralWidget(MainPanel);

    // The undo group must exist before CreateActions, which takes the Undo and Redo actions from
    // it.
    History = new QUndoGroup(this);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    // While Current() is null, this leaves the project commands disabled and no undo stack active.
    UpdateCommands();
    // The recent menu is built here and again in StartUp, once the settings have been read.
    UpdateRecentMenu();
    // The help key opens the topic of the focused widget through HelpKey.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &TFrmMain::HelpKey);

    FrmStart = new TFrmStart(this);
    FrmTOWSItem = new TFrmTOWSItem(*this, this);
    DlgAbout = new TDlgAbout(*this, this);
    DlgSelectExample = new TDlgSelectExample(*this, this);
    DlgWaitReport = new TDlgWaitReport(this);
    // A failed load is shown by Try and returns false, leaving ExampleFile as it was. Only an
    // example that loads is remembered for the next start.
    DlgSelectExample->LoadExample = [this](const QString& path) {
        if (!Try([&] { FDocuments.LoadExample(path); }))
            return false;
        FSettings.ExampleFile = path;
        return true;
    };
    FrmGuideline = new TFrmGuideline(*this, this);
    DlgProperties = new TDlgProperties(*this, this);
    // A window of its own, which the dialogs' modality does not block.
    FrmHelp = new TFrmHelp(nullptr);
    // Both filters are installed on the application, so they see the events of every window,
    // dialogs included. They are parented to this window.
    qApp->installEventFilter(new TModalKeyGuard(this));
    qApp->installEventFilter(new TFocusReturn(this));
    DlgCompare = new TDlgCompare(this);
    connect(DlgCompare, &TDlgCompare::SaveRequested, this, &TFrmMain::SaveComparison);
    // FWorkspace is null while no project is shown, and the choice is then dropped.
    connect(DlgCompare, &TDlgCompare::FactorChosen, this, [this](std::int32_t position) {
        if (FWorkspace)
            FWorkspace->ShowFactor(position);
    });
    connect(DlgCompare, &TDlgCompare::GuidelineChosen, this, [this](int position) {
        if (FWorkspace)
            FWorkspace->ShowGuideline(position);
    });
    connect(FrmHelp, &TFrmHelp::ExternalLinkClicked, this,
            [this](const QUrl& address) { Seam().OpenWebPage(address.toString()); });

    // Both signals refresh the enabled commands and the active undo stack.
    connect(&FDocuments, &TDocumentController::CurrentChanged, this, &TFrmMain::UpdateCommands);
    connect(&FDocuments, &TDocumentController::ExampleChanged, this, &TFrmMain::UpdateCommands);
    // PathChanged is connected twice: here for the name, and below to clear the disk notice.
    connect(&FDocuments, &TDocumentController::PathChanged, this, &TFrmMain::ShowDocumentName);
    connect(&FDocuments.Recovery(), &TRecoveryKeeper::ProblemChanged, this,
            &TFrmMain::ShowRecoveryProblem);
    connect(&FDocuments, &TDocumentController::ChangedOnDisk, this, &TFrmMain::TellChangedOnDisk);
    connect(
        &FDocuments, &TDocumentController::LockFailed, this,
        [this](const QString& path, const QString& reason) {
            // A long name, which may be the very reason, leaves room for
            // the reason; the tooltip holds it whole.
            const QFontMetrics metrics = StatusLock->fontMetrics();
            // The name is cut in its middle to about forty average-width characters. An empty
            // reason clears the notice instead.
            const QString name = metrics.elidedText(FileNamePart(path), Qt::ElideMiddle,
                                                    metrics.averageCharWidth() * LongestNoticeName);
            ShowNotice(StatusLock, reason.isEmpty() ? QString()
                                                    : FillTemplate(LoadStr(StrNotLocked), name,
                                                                   WithReasonsTranslated(reason)));
            // ShowNotice set the tooltip to the cut text; this puts the full file name back into
            // it.
            if (!reason.isEmpty())
                StatusLock->setToolTip(FillTemplate(LoadStr(StrNotLocked), FileNamePart(path),
                                                    WithReasonsTranslated(reason)));
        });
    // A new path clears the disk notice of the old file. Passing None also sets FReloadWaiting to
    // false, so no reload is offered for the file that was left.
    connect(&FDocuments, &TDocumentController::PathChanged, this,
            [this] { TellChangedOnDisk(TDiskChange::None); });
    // An error that reaches the event loop is shown over this window; the
    // project stays as it is.
    if (TApplication* application = TApplication::Instance())
        application->SetErrorHandler([this](const QString& message) {
            // The error goes over the topmost modal dialog when one is open, so the dialog does
            // not hide it.
            QWidget* modal = QApplication::activeModalWidget();
            Seam().Error(modal ? modal : this, message);
        });
}

// The error handler is cleared first, so no later error reaches a lambda that holds this window.
TFrmMain::~TFrmMain() {
    if (TApplication* application = TApplication::Instance())
        application->SetErrorHandler({});
    // FrmHelp has no parent, so the toolkit would not delete it with the window; FWorkspace is
    // deleted here as well.
    delete FWorkspace;
    delete FrmHelp;
    // A window never shown (the start dialog closed) has the toolkit's size,
    // not the user's: the next start opens as the last window shown did.
    if (FShown)
        FSettings.Geometry = saveGeometry();
    // The settings are written last, once the geometry is in them.
    try {
        FSettings.Write();
    } catch (const EStorageError& error) {
        // The window is going away: there is nobody left to tell but the log.
        qWarning("merovan: the settings were not saved: %s", error.what());
    }
}

// The shortcut is Ctrl plus the first character of the string-table text: a text starting with S
// gives Ctrl+S. An id of 0 gives no shortcut.
QAction* TFrmMain::AddAction(const char* name, const QString& caption, int shortcutId) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (shortcutId != 0)
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + LoadStr(shortcutId).left(1)));
    return action;
}

void TFrmMain::CreateActions() {
    AcnFileNew = AddAction("AcnFileNew", LoadStr(StrFileNew), StrKeyNew);
    AcnFileOpen = AddAction("AcnFileOpen", LoadStr(StrFileOpen), StrKeyOpen);
    AcnFileSave = AddAction("AcnFileSave", LoadStr(StrFileSave), StrKeySave);
    AcnFileSaveAs = AddAction("AcnFileSaveAs", LoadStr(StrFileSaveAs));
    AcnFileProperties = AddAction("AcnFileProperties", LoadStr(StrFileProperties));
    AcnFileImport = AddAction("AcnFileImport", LoadStr(StrMenuImport));
    AcnFileExport = AddAction("AcnFileExport", LoadStr(StrMenuExport));
    AcnFileCompare = AddAction("AcnFileCompare", LoadStr(StrMenuCompare));
    AcnFileMerge = AddAction("AcnFileMerge", LoadStr(StrMenuMerge));
    AcnFileQuit = AddAction("AcnFileQuit", LoadStr(StrFileQuit), StrKeyQuit);
    // The steps name what they undo and redo: "Undo delete “Brand”".
    AcnEditUndo = History->createUndoAction(this, LoadStr(StrUndo));
    AcnEditUndo->setObjectName(QStringLiteral("AcnEditUndo"));
    AcnEditUndo->setShortcuts(QKeySequence::Undo);
    // Redo answers both common keys, Ctrl+Shift+Z and Ctrl+Y.
    AcnEditRedo = History->createRedoAction(this, LoadStr(StrRedo));
    AcnEditRedo->setObjectName(QStringLiteral("AcnEditRedo"));
    AcnEditRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    AcnEditCut = AddAction("AcnEditCut", LoadStr(StrEditCut), StrKeyCut);
    AcnEditCopy = AddAction("AcnEditCopy", LoadStr(StrEditCopy), StrKeyCopy);
    AcnEditPaste = AddAction("AcnEditPaste", LoadStr(StrEditPaste), StrKeyPaste);
    AcnHelpIndex = AddAction("AcnHelpIndex", LoadStr(StrHelpGuide));
    AcnDispLicence = AddAction("AcnDispLicence", LoadStr(StrHelpLicence));
    AcnHelpWebPage = AddAction("AcnHelpWebPage", ProductStr(StrHelpWebPage));
    AcnHelpCustPage = AddAction("AcnHelpCustPage", LoadStr(StrHelpCustomerPage));
    AcnHelpAbout = AddAction("AcnHelpAbout", ProductStr(StrHelpAbout));
    AcnProjExampDisp = AddAction("AcnProjExampDisp", LoadStr(StrExampleDisplay));
    AcnProjExampleSelect = AddAction("AcnProjExampleSelect", LoadStr(StrExampleSelect));
    AcnProjTextReport = AddAction("AcnProjTextReport", LoadStr(StrTextReport));
    AcnProjTableReport = AddAction("AcnProjTableReport", LoadStr(StrTableReport));
    AcnProjSwotPicture = AddAction("AcnProjSwotPicture", LoadStr(StrSwotPicture));
    AcnProjTowsPicture = AddAction("AcnProjTowsPicture", LoadStr(StrTowsPicture));
    AcnProjStrategyPicture = AddAction("AcnProjStrategyPicture", LoadStr(StrStrategyPicture));
    AcnProjSlides = AddAction("AcnProjSlides", LoadStr(StrMenuSlides));
    AcnFilePrintPreview = AddAction("AcnFilePrintPreview", LoadStr(StrPrintPreview));
    AcnFilePrint = AddAction("AcnFilePrint", LoadStr(StrPrint));
    AcnFilePrint->setShortcuts(QKeySequence::Print);
    AcnEditCopyPicture = AddAction("AcnEditCopyPicture", LoadStr(StrCopyPicture));
    // The group is exclusive, so exactly one caption choice is checked. Index 0, the interface
    // language, is checked at first.
    auto* captions = new QActionGroup(this);
    // The order fixes the indices: 0 interface, 1 English, 2 French. The lambda below and StartUp
    // both rely on these indices.
    const std::pair<const char*, int> captionChoices[] = {
        {"AcnCaptionsInterface", StrCaptionsInterface},
        {"AcnCaptionsEnglish", StrCaptionsEnglish},
        {"AcnCaptionsFrench", StrCaptionsFrench}};
    for (std::size_t c = 0; c < AcnCaptions.size(); ++c) {
        AcnCaptions[c] = AddAction(captionChoices[c].first, LoadStr(captionChoices[c].second));
        AcnCaptions[c]->setCheckable(true);
        captions->addAction(AcnCaptions[c]);
    }
    AcnCaptions[0]->setChecked(true);

    AcnFileNew->setIcon(QIcon(QStringLiteral(":/icons/new.svg")));
    AcnFileOpen->setIcon(QIcon(QStringLiteral(":/icons/open.svg")));
    AcnFileSave->setIcon(QIcon(QStringLiteral(":/icons/save.svg")));
    AcnEditCut->setIcon(QIcon(QStringLiteral(":/icons/cut.svg")));
    AcnEditCopy->setIcon(QIcon(QStringLiteral(":/icons/copy.svg")));
    AcnEditPaste->setIcon(QIcon(QStringLiteral(":/icons/paste.svg")));
    AcnProjExampDisp->setIcon(QIcon(QStringLiteral(":/icons/example.svg")));

    // These tips are fixed texts of the tool bar, not string-table texts.
    AcnEditCut->setToolTip(QStringLiteral("Couper"));
    AcnEditCopy->setToolTip(QStringLiteral("Copier"));
    AcnEditPaste->setToolTip(QStringLiteral("Coller"));
    AcnProjExampleSelect->setToolTip(
        QStringLiteral("Afficher la liste des exemples pour en sélectionner un"));

    // The action is checkable so that its check mark shows whether the example is in view;
    // UpdateCommands keeps it in step.
    AcnProjExampDisp->setCheckable(true);

    connect(AcnFileNew, &QAction::triggered, this, &TFrmMain::AcnFileNewExecute);
    connect(AcnFileOpen, &QAction::triggered, this, &TFrmMain::AcnFileOpenExecute);
    connect(AcnFileSave, &QAction::triggered, this, &TFrmMain::AcnFileSaveExecute);
    connect(AcnFileSaveAs, &QAction::triggered, this, &TFrmMain::AcnFileSaveAsExecute);
    connect(AcnFileProperties, &QAction::triggered, this, &TFrmMain::AcnFilePropertiesExecute);
    connect(AcnFileImport, &QAction::triggered, this, &TFrmMain::AcnFileImportExecute);
    connect(AcnFileExport, &QAction::triggered, this, &TFrmMain::AcnFileExportExecute);
    connect(AcnFileCompare, &QAction::triggered, this, &TFrmMain::AcnFileCompareExecute);
    connect(AcnFileMerge, &QAction::triggered, this, &TFrmMain::AcnFileMergeExecute);
    // Quit goes through close, so closeEvent and its questions apply.
    connect(AcnFileQuit, &QAction::triggered, this, &QWidget::close);
    connect(AcnProjTextReport, &QAction::triggered, this, &TFrmMain::AcnProjTextReportExecute);
    connect(AcnProjTableReport, &QAction::triggered, this, &TFrmMain::AcnProjTableReportExecute);
    // The three picture commands share SavePictureAs and differ only in the view number given to
    // PictureOfView.
    for (const auto& [action, view] :
         {std::pair(AcnProjSwotPicture, 0), {AcnProjTowsPicture, 1}, {AcnProjStrategyPicture, 2}})
        connect(action, &QAction::triggered, this,
                [this, view] { SavePictureAs(PictureOfView(view)); });
    connect(AcnProjSlides, &QAction::triggered, this, &TFrmMain::SaveSlidesAs);
    connect(AcnEditCopyPicture, &QAction::triggered, this, &TFrmMain::CopyPicture);
    connect(AcnFilePrintPreview, &QAction::triggered, this, [this] { PrintPicture(true); });
    connect(AcnFilePrint, &QAction::triggered, this, [this] { PrintPicture(false); });
    // The index is captured by value. Index 0 stores an empty code, which CaptionChoice resolves
    // to the interface language.
    for (std::size_t c = 0; c < AcnCaptions.size(); ++c)
        connect(AcnCaptions[c], &QAction::triggered, this, [this, c] {
            FSettings.CaptionLanguage =
                c == 0 ? QString() : LanguageCode(c == 1 ? TLanguage::English : TLanguage::French);
        });
    connect(AcnProjExampDisp, &QAction::triggered, this, &TFrmMain::AcnProjExampDispExecute);
    connect(AcnProjExampleSelect, &QAction::triggered, this,
            &TFrmMain::AcnProjExampleSelectExecute);
    connect(AcnHelpIndex, &QAction::triggered, this, [this] { ShowHelpTopic(hcMainWindow); });
    connect(AcnDispLicence, &QAction::triggered, this,
            [this] { FrmHelp->ShowPage(LocalizedFile(QStringLiteral("licence.htm"))); });
    connect(AcnHelpWebPage, &QAction::triggered, this,
            [this] { Seam().OpenWebPage(QString::fromLatin1(ProductPageUrl)); });
    connect(AcnHelpCustPage, &QAction::triggered, this,
            [this] { Seam().OpenWebPage(QString::fromLatin1(CustomerPageUrl)); });
    connect(AcnHelpAbout, &QAction::triggered, this, [this] { Seam().ExecDialog(*DlgAbout); });
    // The window owns the edit commands object, which takes over Cut, Copy and Paste.
    new TEditCommands(AcnEditCut, AcnEditCopy, AcnEditPaste, this);
}

void TFrmMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(LoadStr(StrMenuFile));
    file->setObjectName(QStringLiteral("MnuFile"));
    file->addActions({AcnFileNew, AcnFileOpen});
    // The recent submenu sits between Open and Save; UpdateRecentMenu fills it.
    MnuRecent = file->addMenu(LoadStr(StrOpenRecent));
    MnuRecent->setObjectName(QStringLiteral("MnuRecent"));
    file->addActions({AcnFileSave, AcnFileSaveAs});
    file->addSeparator();
    file->addActions({AcnFileImport, AcnFileExport});
    file->addSeparator();
    file->addActions({AcnFileCompare, AcnFileMerge});
    file->addSeparator();
    file->addActions({AcnFilePrintPreview, AcnFilePrint});
    file->addSeparator();
    file->addAction(AcnFileProperties);
    file->addSeparator();
    file->addAction(AcnFileQuit);

    QMenu* edit = menuBar()->addMenu(LoadStr(StrMenuEdit));
    edit->setObjectName(QStringLiteral("MnuEdit"));
    edit->addActions({AcnEditUndo, AcnEditRedo});
    edit->addSeparator();
    edit->addActions({AcnEditCut, AcnEditCopy, AcnEditPaste});
    edit->addSeparator();
    edit->addAction(AcnEditCopyPicture);

    // The commands of the tool bar, for the keyboard.
    QMenu* project = menuBar()->addMenu(LoadStr(StrMenuProject));
    project->setObjectName(QStringLiteral("MnuProject"));
    project->addActions({AcnProjExampDisp, AcnProjExampleSelect});
    project->addSeparator();
    project->addActions({AcnProjTextReport, AcnProjTableReport});
    project->addSeparator();
    project->addActions({AcnProjSwotPicture, AcnProjTowsPicture, AcnProjStrategyPicture});
    project->addSeparator();
    project->addAction(AcnProjSlides);
    project->addSeparator();
    QMenu* captions = project->addMenu(LoadStr(StrMenuCaptions));
    captions->setObjectName(QStringLiteral("MnuCaptions"));
    captions->addActions({AcnCaptions.begin(), AcnCaptions.end()});

    QMenu* help = menuBar()->addMenu(LoadStr(StrMenuHelp));
    help->setObjectName(QStringLiteral("MnuHelp"));
    help->addActions({AcnHelpIndex, AcnDispLicence});
    help->addSeparator();
    help->addActions({AcnHelpWebPage, AcnHelpCustPage});
    help->addSeparator();
    help->addAction(AcnHelpAbout);
    // Our items have no letters in their words: the menus give them theirs.
    for (QMenu* menu : {file, project, help})
        AssignAccessKeys(menu);
}

void TFrmMain::CreateToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    bar->setFixedHeight(ToolBarHeight);
    bar->setIconSize(QSize(16, 16));
    bar->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { border-top: 1px solid palette(mid);"
                                      " border-bottom: 1px solid palette(mid); spacing: 2px; }"));
    addToolBar(Qt::TopToolBarArea, bar);

    // The style is set per button. File and edit commands show only their icons, the example
    // toggle shows its text beside its icon, and the other commands show only their text.
    const auto add = [bar](QAction* action, Qt::ToolButtonStyle style) {
        bar->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->setToolButtonStyle(style);
    };
    for (QAction* action : {AcnFileNew, AcnFileOpen, AcnFileSave})
        add(action, Qt::ToolButtonIconOnly);
    bar->addSeparator();
    for (QAction* action : {AcnEditCut, AcnEditCopy, AcnEditPaste})
        add(action, Qt::ToolButtonIconOnly);
    bar->addSeparator();
    add(AcnProjExampDisp, Qt::ToolButtonTextBesideIcon);
    add(AcnProjExampleSelect, Qt::ToolButtonTextOnly);
    bar->addSeparator();
    add(AcnProjTextReport, Qt::ToolButtonTextOnly);
    add(AcnProjTableReport, Qt::ToolButtonTextOnly);

    // The expanding spacer pushes the logo to the right end of the bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(new TToolBarLogo(bar));
}

void TFrmMain::CreateStatusBar() {
    StatusPath = new QLabel(this);
    StatusPath->setObjectName(QStringLiteral("StatusPath"));
    StatusPath->setFixedWidth(StatusPathWidth);
    StatusPath->setAlignment(Qt::AlignCenter);
    StatusSpare = new QLabel(this);
    StatusSpare->setObjectName(QStringLiteral("StatusSpare"));
    StatusSpare->setFixedWidth(StatusSpareWidth);
    statusBar()->addWidget(StatusPath);
    statusBar()->addWidget(StatusSpare);
    // Notices stand beside the path, not over it, for as long as they hold.
    const auto notice = [this](const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        // With an Ignored width, a long notice shrinks instead of widening the status bar, and a
        // stretch of 1 shares the spare room among the notices. Each notice starts hidden, and
        // ShowNotice shows it once it has text.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->hide();
        statusBar()->addPermanentWidget(label, 1);
        return label;
    };
    // Until the work can be kept again.
    StatusRecovery = notice(QStringLiteral("StatusRecovery"));
    // Until the file is written again or another is shown.
    StatusDisk = notice(QStringLiteral("StatusDisk"));
    // Until the file is locked or another is shown.
    StatusLock = notice(QStringLiteral("StatusLock"));
}

void TFrmMain::SetSeam(std::unique_ptr<TModalSeam> seam) {
    FSeam = std::move(seam);
}

// The current document leads the undo group, so Undo and Redo act on its history. With no document
// there is no active stack, and the group disables both actions.
void TFrmMain::UpdateCommands() {
    const bool hasProject = FDocuments.Current() != nullptr;
    if (TDocument* current = FDocuments.Current())
        current->LeadGroup(*History);
    else
        History->setActiveStack(nullptr);
    AcnFileSave->setEnabled(hasProject);
    AcnFileSaveAs->setEnabled(hasProject);
    AcnFileProperties->setEnabled(hasProject);
    AcnFileExport->setEnabled(hasProject);
    AcnFileCompare->setEnabled(hasProject);
    AcnFileMerge->setEnabled(hasProject);
    // Showing the example needs both a project and a loaded example.
    AcnProjExampDisp->setEnabled(hasProject && FDocuments.Example());
    const QString exampleText =
        LoadStr(FDocuments.ExampleShown() ? StrExampleBack : StrExampleDisplay);
    // The ampersands of the access keys are removed before comparing. Keys are reassigned only
    // when the text really changes, since a new text may need a different key.
    if (QString(AcnProjExampDisp->text()).remove(QLatin1Char('&')) != exampleText) {
        AcnProjExampDisp->setText(exampleText);
        AssignAccessKeys(findChild<QMenu*>(QStringLiteral("MnuProject")));
    }
    AcnProjExampDisp->setChecked(FDocuments.ExampleShown());
    AcnProjTextReport->setEnabled(hasProject);
    AcnProjTableReport->setEnabled(hasProject);
    AcnProjSwotPicture->setEnabled(hasProject);
    AcnProjTowsPicture->setEnabled(hasProject);
    AcnProjStrategyPicture->setEnabled(hasProject);
    AcnProjSlides->setEnabled(hasProject);
    for (QAction* action : {AcnEditCopyPicture, AcnFilePrintPreview, AcnFilePrint})
        action->setEnabled(hasProject);
}

// The menu is rebuilt from scratch on each call and numbered from 1.
void TFrmMain::UpdateRecentMenu() {
    MnuRecent->clear();
    const QStringList& recent = FSettings.RecentProjects;
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString& path = recent[i];
        // "&1 Plan.swot": the number is the key; an ampersand of the name stays one.
        QString name = FileNamePart(path);
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Example: a third entry named R&D.swot gets the caption &3 R&&D.swot. It shows as "3
        // R&D.swot", and 3 is its key.
        QAction* open = MnuRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        open->setToolTip(path);
        open->setStatusTip(path);
        // The path is captured by value, so each action keeps its own path even after the list
        // changes.
        connect(open, &QAction::triggered, this, [this, path] { OpenRecentProject(path); });
    }
    MnuRecent->setToolTipsVisible(true);
    // An empty list disables the submenu.
    MnuRecent->setEnabled(!recent.isEmpty());
}

// Exceptions of any type are caught. The message is shown with the context placed before it, and
// false is returned so that the caller can stop.
bool TFrmMain::Try(const std::function<void()>& operation, const QString& context) {
    try {
        operation();
    } catch (...) {
        Seam().Error(this, context + ErrorMessage(std::current_exception()));
        return false;
    }
    return true;
}

void TFrmMain::TellWritten(const QString& path) {
    // The path stays in view a while, whichever program opens the file.
    statusBar()->showMessage(FillTemplate(LoadStr(StrFileWritten), Printable(path)), 30000);
}

// Rename comes first, so the name shown is the new one.
void TFrmMain::SetDocumentPath(const std::optional<QString>& path) {
    FDocuments.Rename(path);
    ShowDocumentName();
}

// A read-only copy shows the copy template and an unnamed project shows the new-document text. The
// title takes only the file-name part, while the status bar gets the path shortened to the label's
// width less an 8-pixel margin.
void TFrmMain::ShowDocumentName() {
    const auto& copyOf = FDocuments.CopyOf();
    const QString name = copyOf ? FillTemplate(LoadStr(StrReadOnlyCopy), *copyOf)
                                : FDocuments.DocumentPath().value_or(LoadStr(StrNewDocument));
    setWindowTitle(QStringLiteral("Merovan - ") + FileNamePart(name));
    const QFontMetrics metrics(StatusPath->font());
    const int room = StatusPath->width() - 8;
    StatusPath->setText(ShortenPath(
        name, room, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }));
}

// StartUp returns false only when the start dialog is closed without a choice; every other path
// returns true.
bool TFrmMain::StartUp(const QStringList& arguments) {
    FSettings = TSettings::Read();
    UpdateRecentMenu();
    // A saved caption language checks its action. An empty or unknown code leaves the interface
    // choice checked.
    if (const std::optional<TLanguage> chosen = LanguageOfCode(FSettings.CaptionLanguage))
        AcnCaptions[*chosen == TLanguage::English ? 1 : 2]->setChecked(true);
    // When the saved example file no longer exists, the reference template is used in its place.
    if (!QFileInfo(FSettings.ExampleFile).isFile())
        FSettings.ExampleFile = ReferenceTemplate();
    // A failed example load does not stop the start-up: Try shows the error, and a second message
    // follows.
    if (!Try([this] { FDocuments.LoadExample(ExampleOfInterfaceLanguage(FSettings.ExampleFile)); }))
        Seam().Error(this, LoadStr(StrExampleLoadFailed));
    FCouplingViewSettings = TCouplingViewSettings();

    // Recovered work comes before the start dialog. A command-line argument is then followed only
    // after the recovered work has been set aside.
    if (OfferRecoveryCopies()) {
        if (!arguments.isEmpty())
            FollowAfterRecovery(arguments.front());
        return true;
    }
    if (arguments.isEmpty()) {
        switch (Seam().ExecDialog(*FrmStart)) {
        case TFrmStart::chNew:
            AcnFileNewExecute();
            return true;
        case TFrmStart::chOpen:
            if (!AcnFileOpenExecute())
                AcnFileNewExecute();
            return true;
        default:
            return false;
        }
    }
    const QString& first = arguments.front();
    // "-n" starts a new project. An argument that is not a readable file only leaves a status
    // message: a folder gets the folder text, an existing file the unreadable text, and anything
    // else the missing text. The window then opens with no project.
    if (first == QLatin1String("-n"))
        AcnFileNewExecute();
    else if (const QFileInfo file(first); !file.isFile() || !file.isReadable())
        statusBar()->showMessage(FillTemplate(LoadStr(file.isDir()    ? StrArgumentFolder
                                                      : file.exists() ? StrArgumentUnreadable
                                                                      : StrArgumentMissing),
                                              first));
    else
        OpenProject(file.absoluteFilePath());
    return true;
}

// Calling this again once the window is visible does nothing. An empty saved geometry, or one that
// cannot be restored, gives a maximized window.
void TFrmMain::ShowWindow() {
    if (isVisible())
        return;
    if (FSettings.Geometry.isEmpty() || !restoreGeometry(FSettings.Geometry))
        showMaximized();
    else
        show();
    // A window manager would give it the keyboard; without one, nothing does.
    activateWindow();
}

// The work is kept for recovery at the next start, and the lock is released before exiting. The
// exit status follows the shell convention of 128 plus the signal number: signal 15 gives 143.
void TFrmMain::EndOnRequest(int signal) {
    FDocuments.KeepForNextStart();
    FDocuments.LetGo();
    FEndStatus = 128 + signal;
    // Open dialogs and their loops end with the program's.
    QApplication::exit(*FEndStatus);
}

void TFrmMain::ShowHelpTopic(int context) {
    // Asked from a dialog, the help opens beside it, to be read together.
    FrmHelp->ShowTopic(context, QApplication::activeModalWidget());
}

// The context comes from the focused widget or one of its parents. A context of 0 falls back to
// the window's own.
void TFrmMain::HelpKey() {
    const int context = InheritedHelpContext(QApplication::focusWidget());
    ShowHelpTopic(context ? context : HelpContext(this));
}

// The order matters. Leaving the example first means the user's own project is the one asked
// about, and committing the view first lets Modified include the pending edit. Only then is the
// user asked, and the workspace may still refuse to close.
bool TFrmMain::CloseQuery() {
    ReturnFromExample();
    if (FWorkspace)
        FWorkspace->CommitView();
    if (!AskToKeepChanges())
        return false;
    if (FWorkspace) {
        if (!FWorkspace->CloseView())
            return false;
        delete FWorkspace;
    }
    return true;
}

// Once the close is accepted, the lock is released and the help window is closed, since it has no
// parent and would otherwise stay open.
void TFrmMain::closeEvent(QCloseEvent* event) {
    if (CloseQuery()) {
        FDocuments.LetGo();
        FrmHelp->close();
        event->accept();
    } else
        event->ignore();
}

bool TFrmMain::EditFactor(TTOWSItem& factor, bool isNew) {
    return FrmTOWSItem->Edit(factor, isNew);
}

bool TFrmMain::EditGuideline(TGuideline& guideline, const TGuideline* original) {
    return FrmGuideline->Edit(guideline, original);
}

// The old frame is closed and deleted, and a new one is added to the panel's layout and filled.
// This follows each new, open, import and recovery.
void TFrmMain::RebuildWorkspace() {
    if (FWorkspace) {
        FWorkspace->CloseView();
        delete FWorkspace;
    }
    auto* workspace = new TFraTOWS(*this, MainPanel);
    MainPanel->layout()->addWidget(workspace);
    FWorkspace = workspace;
    // The views have no letters in their words: the window gives them theirs.
    AssignAccessKeys(this,
                     {workspace->findChild<QAbstractButton*>(QStringLiteral("RGVisuMatrix")),
                      workspace->findChild<QAbstractButton*>(QStringLiteral("RGVisuCouplings"))});
    workspace->UpdateView();
}

// Returns true once the user's own project is in view. The toggle can fail when the view refuses
// to commit, and callers then stop.
bool TFrmMain::ReturnFromExample() {
    if (ExampleDisplayed())
        AcnProjExampDispExecute();
    return !ExampleDisplayed();
}

// Yes saves, and the save's result decides. No drops the changes. Cancel, or closing the box,
// keeps the current project.
bool TFrmMain::AskToKeepChanges() {
    const TDocument* document = FDocuments.Current();
    if (!document || !document->Modified())
        return true;
    switch (Seam().Message(this, QMessageBox::Question, LoadStr(StrSaveChanges),
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return SaveProject();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TFrmMain::AcnFileNewExecute() {
    // The steps run in order, and each must succeed before the next. A failed New leaves the old
    // workspace in place.
    if (ReturnFromExample() && AskToKeepChanges() && Try([this] { FDocuments.New(); }))
        RebuildWorkspace();
}

// Returns false when the user cancels or the open fails; StartUp then makes a new project.
bool TFrmMain::AcnFileOpenExecute() {
    if (!ReturnFromExample() || !AskToKeepChanges())
        return false;
    const auto path = FFiles.ProjectToOpen();
    return path && OpenProject(*path);
}

void TFrmMain::OpenRecentProject(const QString& path) {
    if (!ReturnFromExample() || !AskToKeepChanges())
        return;
    // A recent file that has gone is reported and removed from the list, and the menu is rebuilt.
    if (!QFileInfo(path).isFile()) {
        Seam().Error(this, FillTemplate(LoadStr(StrRecentMissing), Printable(path)));
        FSettings.RecentProjects.removeAll(path);
        UpdateRecentMenu();
        return;
    }
    OpenProject(path);
}

// A file locked by another program goes to the in-use question. Otherwise it is opened, the
// workspace rebuilt and the path remembered, and then the conflicted copies beside it are offered.
bool TFrmMain::OpenProject(const QString& path) {
    if (const auto holder = FDocuments.InUseBy(path))
        return OpenProjectInUse(path, *holder);
    if (!Try([&] { FDocuments.Open(path); }))
        return false;
    RebuildWorkspace();
    RememberProject(path);
    OfferConflictedCopies(path);
    return true;
}

void TFrmMain::RememberProject(const QString& path) {
    FSettings.RememberProject(path);
    UpdateRecentMenu();
}

// The current document must be there, the example must be left, and the pending edit committed.
// With no workspace there is nothing to commit.
bool TFrmMain::ReadyToSave() {
    return FDocuments.Current() && ReturnFromExample() && (!FWorkspace || FWorkspace->CommitView());
}

bool TFrmMain::SaveTo(const QString& path) {
    // The way starts as Replaced, so only a save that reports InPlace shows the written-in-place
    // message. A failure message starts with the save-failed text and a blank line.
    TWriteWay way = TWriteWay::Replaced;
    if (!Try([&] { way = FDocuments.Save(path); }, LoadStr(StrSaveFailed) + QStringLiteral("\n\n")))
        return false;
    RememberProject(path);
    if (way == TWriteWay::InPlace)
        statusBar()->showMessage(FillTemplate(LoadStr(StrWrittenInPlace), Printable(path)), 30000);
    return true;
}

// A project without a path goes to Save As.
bool TFrmMain::SaveProject() {
    if (!ReadyToSave())
        return false;
    const auto path = FDocuments.DocumentPath();
    if (!path)
        return SaveProjectAs();
    // Yes writes over the file, No saves under another name, and Apply merges. Apply is offered
    // only when the file has changed, not when it has gone.
    switch (AskAboutFileChange(*path)) {
    case QMessageBox::Yes:
        break;
    case QMessageBox::No:
        return SaveProjectAs();
    case QMessageBox::Apply:
        // The merge is for the user to look at before it is saved.
        MergeWithDisk(*path);
        return false;
    default:
        return false;
    }
    // Recovered work older than the file replaces it only when the user says so.
    if (const auto saved = FDocuments.NewerFileSaved();
        saved &&
        Seam().Message(
            this, QMessageBox::Question,
            FillTemplate(LoadStr(StrRecoveredOverNewer), FileNamePart(*path), MomentText(*saved)),
            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Yes)
        return false;
    return SaveTo(*path);
}

// With no change on disk the answer is Yes and nothing is asked. A file that has gone offers Yes,
// No and Cancel; a changed file adds Apply, captioned with the merge text. Cancel is the default
// in both cases.
QMessageBox::StandardButton TFrmMain::AskAboutFileChange(const QString& path) {
    const TDiskChange change = FDocuments.FileChange();
    if (change == TDiskChange::None)
        return QMessageBox::Yes;
    if (change == TDiskChange::Gone)
        return Seam().Message(
            this, QMessageBox::Warning, FillTemplate(LoadStr(StrSaveOverGone), Printable(path)),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    return Seam().Message(
        this, QMessageBox::Warning, FillTemplate(LoadStr(StrSaveOverChange), Printable(path)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Apply | QMessageBox::Cancel,
        QMessageBox::Cancel, {{QMessageBox::Apply, LoadStr(StrMergeAccept)}});
}

// A failed read, or a disk version with no project, stops here. The disk version is adopted only
// once the merge has been taken, and the disk notice is then cleared.
void TFrmMain::MergeWithDisk(const QString& path) {
    TDocumentController::TDiskVersion disk;
    if (!Try([&] { disk = FDocuments.ReadDiskVersion(); }) || !disk.Project)
        return;
    if (!MergeIn(*disk.Project, path))
        return;
    FDocuments.AdoptDiskVersion(std::move(disk));
    ShowNotice(StatusDisk, {});
}

// The first merge, given no choices, finds the conflicts. When there are any, the dialog asks
// about them and a second merge applies the user's choices. Cancelling returns false and changes
// nothing.
bool TFrmMain::MergeIn(const TProject& theirs, const QString& from, const TProject* base) {
    TMergeResult merged = FDocuments.Merge(theirs, {}, base);
    if (!merged.Conflicts.empty()) {
        TDlgMergeConflicts dialog(this, merged.Conflicts, FileNamePart(from));
        if (Seam().ExecDialog(dialog) != QDialog::Accepted)
            return false;
        merged = FDocuments.Merge(theirs, dialog.TakeTheirs(), base);
    }
    const TProject& ours = FDocuments.UserDocument()->Project();
    // The JSON texts are compared, so any difference at all counts as merged work. With none, true
    // is returned and the document is left untouched.
    if (ProjectJson(*merged.Project) == ProjectJson(ours)) {
        statusBar()->showMessage(FillTemplate(LoadStr(StrMergedNothing), FileNamePart(from)),
                                 30000);
        return true;
    }
    // The summary is computed before TakeMerge moves the merged project away.
    const QString incoming = ComparisonSummary(CompareProjects(ours, *merged.Project));
    FDocuments.TakeMerge(std::move(merged.Project), from);
    statusBar()->showMessage(FillTemplate(LoadStr(StrMergedIn), FileNamePart(from), incoming),
                             30000);
    return true;
}

void TFrmMain::AcnFileMergeExecute() {
    // A merge needs the user's own document, not the example, and a committed view.
    if (!FDocuments.UserDocument() || !ReadyToSave())
        return;
    const auto path = FFiles.ProjectToOpen(StrMergeWith);
    std::unique_ptr<TProject> theirs;
    if (!path || !Try([&] { theirs = ReadProject(*path); }))
        return;
    MergeIn(*theirs, *path);
}

void TFrmMain::OfferConflictedCopies(const QString& path) {
    // A conflicted copy keeps no trace of the version both started from:
    // what either holds alone is kept, and where they differ the user
    // chooses.
    const TProject nothing;
    // For each copy the offer defaults to Yes. A copy that cannot be read, or whose merge is
    // cancelled, is left in place. The question about trashing it defaults to No.
    for (const QString& copy : ConflictedCopies(path)) {
        if (Seam().Message(this, QMessageBox::Question,
                           FillTemplate(LoadStr(StrConflictedCopyOffer), FileNamePart(path),
                                        FileNamePart(copy)),
                           QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes) != QMessageBox::Yes)
            continue;
        std::unique_ptr<TProject> theirs;
        if (!Try([&] { theirs = ReadProject(copy); }) || !MergeIn(*theirs, copy, &nothing))
            continue;
        if (Seam().Message(this, QMessageBox::Question,
                           FillTemplate(LoadStr(StrConflictedCopyTrash), FileNamePart(copy)),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            continue;
        // Until it is saved, the merged work is in no file but the copy: the
        // recovery copy takes it before the copy goes.
        if (Try([this] { FDocuments.Recovery().KeepNow(); }) && !QFile::moveToTrash(copy))
            Seam().Error(this, FillTemplate(LoadStr(StrTrashFailed), copy));
    }
}

void TFrmMain::TellChangedOnDisk(TDiskChange change) {
    const auto path = FDocuments.DocumentPath();
    // A reload is offered only when the file changed or was replaced, never when it has gone.
    // Without a path, or with no change, the notice is cleared.
    FReloadWaiting = path && (change == TDiskChange::Changed || change == TDiskChange::Replaced);
    if (!path || change == TDiskChange::None)
        return ShowNotice(StatusDisk, {});
    const int text = change == TDiskChange::Gone ? StrFileGoneFromDisk : StrFileChangedOnDisk;
    ShowNotice(StatusDisk, FillTemplate(LoadStr(text), FileNamePart(*path)));
    OfferReload();
}

void TFrmMain::OfferReload() {
    // Never over another question or dialog, nor in a window the user is
    // not looking at: the offer waits for the window to be active.
    if (!FReloadWaiting || !isActiveWindow() || QApplication::activeModalWidget())
        return;
    // The flag is cleared before asking, so each change brings at most one offer.
    FReloadWaiting = false;
    const TDocument* document = FDocuments.UserDocument();
    const auto path = FDocuments.DocumentPath();
    // With nothing unsaved, the file as it is now can be shown at no loss.
    if (!document || !path || document->Modified() ||
        Seam().Message(this, QMessageBox::Question,
                       FillTemplate(LoadStr(StrReloadOffer), FileNamePart(*path)),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The disk notice is cleared only when the reload succeeds.
    if (Try([&] { FDocuments.Reload(); })) {
        ShowNotice(StatusDisk, {});
        statusBar()->showMessage(FillTemplate(LoadStr(StrReloaded), FileNamePart(*path)), 30000);
    }
}

void TFrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FShown = true;
}

// OfferReload is queued, so it runs after the activation event has been handled and the window
// counts as active.
void TFrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && FReloadWaiting)
        QMetaObject::invokeMethod(this, &TFrmMain::OfferReload, Qt::QueuedConnection);
}

// Yes opens a read-only copy and No opens the file itself. Unlike OpenProject, this path offers no
// conflicted copies.
bool TFrmMain::OpenProjectInUse(const QString& path, const TLockOwner& holder) {
    switch (Seam().Message(
        this, QMessageBox::Question,
        FillTemplate(LoadStr(StrProjectInUse), Printable(path), LockOwnerText(holder)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        if (!Try([&] { FDocuments.OpenCopy(path); }))
            return false;
        break;
    case QMessageBox::No:
        // The lock stays the other program's: it is the one to remove it.
        if (!Try([&] { FDocuments.Open(path); }))
            return false;
        break;
    default:
        return false;
    }
    RebuildWorkspace();
    RememberProject(path);
    return true;
}

bool TFrmMain::SaveProjectAs() {
    if (!ReadyToSave())
        return false;
    const auto path = FFiles.ProjectToSave();
    // Replaceable is asked with the save-failed text as the prefix of its message.
    if (!path || !FFiles.Replaceable(*path, LoadStr(StrSaveFailed) + QStringLiteral("\n\n")))
        return false;
    if (QFileInfo::exists(*path)) {
        // A file another program has open is replaced only knowing who loses
        // it, and never by Enter alone.
        const auto holder = FDocuments.InUseBy(*path);
        // Cancel is the default button, so Enter alone never replaces an existing file.
        const QString question = holder ? FillTemplate(LoadStr(StrReplaceInUse), Printable(*path),
                                                       LockOwnerText(*holder))
                                        : LoadStr(StrReplaceProject);
        if (Seam().Message(this, QMessageBox::Question, question,
                           QMessageBox::Yes | QMessageBox::Cancel,
                           QMessageBox::Cancel) != QMessageBox::Yes)
            return false;
    }
    return SaveTo(*path);
}

void TFrmMain::AcnFilePropertiesExecute() {
    if (TDocument* document = FDocuments.Current())
        DlgProperties->Edit(*document);
}

// When the view refuses to commit, the check mark is put back, since triggering the action has
// already toggled it.
void TFrmMain::AcnProjExampDispExecute() {
    if (FWorkspace && !FWorkspace->CommitView()) {
        AcnProjExampDisp->setChecked(ExampleDisplayed());
        return;
    }
    FDocuments.ShowExample(!ExampleDisplayed());
    if (FWorkspace)
        FWorkspace->UpdateView();
    UpdateCommands();
}

void TFrmMain::AcnProjExampleSelectExecute() {
    if (ReturnFromExample())
        Seam().ExecDialog(*DlgSelectExample);
}

// Unreadable copies are reported once, together. Each readable copy is offered with Yes, No and
// Discard and no default button.
bool TFrmMain::OfferRecoveryCopies() {
    TOrphanCopies found = FindOrphanCopies(RecoveryFolder());
    if (!found.Unreadable.empty())
        Seam().Message(this, QMessageBox::Warning, UnreadableCopiesText(found.Unreadable),
                       QMessageBox::Ok);
    bool recovered = false;
    for (TOrphanCopy& orphan : found.Readable) {
        // Deleting work takes a button without an access key, whose caption
        // says it deletes: a stray key press at start-up keeps the copy.
        const auto answer = Seam().Message(
            this, QMessageBox::Question, RecoveryOffer(orphan),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Discard, QMessageBox::NoButton,
            {{QMessageBox::Discard, LoadStr(StrDeleteForGood)}});
        // Discard deletes the copy for good. No leaves it untouched, to be offered again at the
        // next start.
        if (answer == QMessageBox::Discard)
            orphan.Discard();
        if (answer != QMessageBox::Yes)
            continue;
        // From the second recovery on, the project recovered before must be set aside first;
        // Cancel skips this copy. Returns true when at least one copy was recovered.
        if (recovered && !SetRecoveredAside(StrRecoveredBeforeRecovering,
                                            RecoveredName(orphan.Project().Title, orphan.Origin())))
            continue;
        FDocuments.Recover(std::move(orphan));
        RebuildWorkspace();
        recovered = true;
    }
    return recovered;
}

// Only "-n" or an existing file is followed. A file that is the recovered project's own path is
// already open, and nothing more is done.
void TFrmMain::FollowAfterRecovery(const QString& argument) {
    const bool isNew = argument == QLatin1String("-n");
    const QFileInfo file(argument);
    if (!isNew && !file.isFile())
        return;
    const auto recovered = FDocuments.DocumentPath();
    if (!isNew && recovered && QFileInfo(*recovered) == file)
        return;
    // The recovered work must be set aside before the new or opened project replaces it.
    if (isNew ? !SetRecoveredAside(StrRecoveredBeforeNew)
              : !SetRecoveredAside(StrRecoveredBeforeOpening, file.fileName()))
        return;
    if (!isNew)
        OpenProject(file.absoluteFilePath());
    else if (Try([this] { FDocuments.New(); }))
        RebuildWorkspace();
}

// An unmodified document has nothing to lose, so no question is asked. Yes saves it, No keeps it
// for the next start, and Cancel stops the caller.
bool TFrmMain::SetRecoveredAside(int questionId, const QString& next) {
    const TDocument* document = FDocuments.UserDocument();
    if (!document || !document->Modified())
        return true;
    // The recovered project is in view behind the question about it.
    ShowWindow();
    const QString question = FillTemplate(
        LoadStr(questionId), RecoveredName(document->Project().Title, document->Path()), next);
    switch (Seam().Message(this, QMessageBox::Question, question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return SaveProject();
    case QMessageBox::No:
        FDocuments.KeepForNextStart();
        return true;
    default:
        return false;
    }
}

void TFrmMain::ShowRecoveryProblem(const QString& problem) {
    ShowNotice(StatusRecovery, problem);
}

// Import replaces the current project the way Open does, so the same questions come first.
void TFrmMain::AcnFileImportExecute() {
    if (!ReturnFromExample() || !AskToKeepChanges())
        return;
    const auto path = FFiles.FileToOpen(
        {LoadStr(StrInterchangeFilter), LoadStr(StrJsonFilter), LoadStr(StrCsvFilter)});
    QStringList remarks;
    if (!path || !Try([&] { remarks = FDocuments.Import(*path); }))
        return;
    RebuildWorkspace();
    // The remarks are shown after the workspace has been rebuilt with the imported project.
    if (!remarks.isEmpty())
        Seam().Message(this, QMessageBox::Information,
                       LoadStr(StrImportRemarks) + QStringLiteral("\n\n") +
                           remarks.join(QLatin1Char('\n')),
                       QMessageBox::Ok);
}

void TFrmMain::AcnFileExportExecute() {
    const auto path = FFiles.FileToWrite({LoadStr(StrJsonFilter), LoadStr(StrCsvFilter)},
                                         {QStringLiteral("json"), QStringLiteral("csv")},
                                         FExportFilter, StrReplaceProject);
    // Only a successful export shows its path in the status bar.
    if (path && Try([&] { FDocuments.Export(*path); }))
        TellWritten(*path);
}

void TFrmMain::AcnFileCompareExecute() {
    if (!FDocuments.Current())
        return;
    const auto path = FFiles.ProjectToOpen(StrCompareWith);
    std::function<TComparison(bool)> compare;
    if (!path || !Try([&] { compare = FDocuments.CompareWith(*path); }))
        return;
    // The comparison function lives only while the dialog is open. Clearing it afterwards makes
    // SaveComparison do nothing once the dialog has closed.
    DlgCompare->Compare = std::move(compare);
    DlgCompare->ShowComparison();
    Seam().ExecDialog(*DlgCompare);
    DlgCompare->Compare = {};
}

void TFrmMain::SaveComparison() {
    // Without an open comparison, or while a job runs, saving does nothing.
    if (!DlgCompare->Compare || FDocuments.Reporting())
        return;
    // Its documents go through the office suite, which starts while the name is chosen.
    PrepareConversions(TReportKind::Text, ProgramFolder());
    const QStringList& documents = ReportInfo(TReportKind::Text).Filters;
    const auto path = FFiles.FileToWrite(
        {LoadStr(StrJsonFilter), LoadStr(StrHtmlFilter), documents[3], documents[4], documents[2]},
        ComparisonExtensions(), FComparisonFilter);
    if (path)
        RunJob(FDocuments.NewComparison(DlgCompare->Shown(), *path), StrReportBeingMade,
               StrReportInterrupted);
}

void TFrmMain::SavePictureAs(const TReportJob::TPictureDrawing& draw) {
    // One job at a time. The target is an SVG or a PNG file, and draw decides which picture goes
    // into it.
    if (!FDocuments.Current() || FDocuments.Reporting())
        return;
    const auto path =
        FFiles.FileToWrite({LoadStr(StrSvgFilter), LoadStr(StrPngFilter)},
                           {QStringLiteral("svg"), QStringLiteral("png")}, FPictureFilter);
    if (path)
        RunJob(FDocuments.NewPicture(draw, *path), StrPictureBeingDrawn, StrPictureInterrupted);
}

namespace {

// The SVG drawn beside the PNG of the view's picture, for the clipboard.
QString SvgBeside(const QString& png) {
    // The last three characters are replaced: shown-picture.png becomes shown-picture.svg.
    return png.chopped(3) + QStringLiteral("svg");
}

} // namespace

void TFrmMain::DrawShownPicture(bool withSvg, const std::function<void(const QString& png)>& done) {
    if (!FDocuments.Current() || FDocuments.Reporting())
        return;
    // One job at a time: the work folder holds one such picture, drawn as
    // the files of Save picture are.
    const QString png = QDir(WorkFolder()).filePath(QStringLiteral("shown-picture.png"));
    // Without a workspace, view 0 is drawn. With withSvg, the same drawing runs twice, first to
    // the PNG target and then to the SVG beside it, and done receives the PNG path.
    RunJob(FDocuments.NewPicture(
               [draw = PictureOfView(FWorkspace ? FWorkspace->ViewShown() : 0),
                withSvg](const TProject& project, const QString& target,
                         const std::function<void()>& checkpoint) {
                   draw(project, target, checkpoint);
                   if (withSvg)
                       draw(project, SvgBeside(target), checkpoint);
               },
               png),
           StrPictureBeingDrawn, StrPictureInterrupted, done);
}

void TFrmMain::CopyPicture() {
    DrawShownPicture(true, [this](const QString& png) {
        QFile file(SvgBeside(png));
        // Both files must be readable: the clipboard gets the SVG bytes and the image together.
        const QImage image(png);
        if (!file.open(QIODevice::ReadOnly) || image.isNull())
            return Seam().Error(this, FillTemplate(LoadStr(StrCannotOpen), file.errorString()));
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/svg+xml"), file.readAll());
        data->setImageData(image);
        // The clipboard takes ownership of the mime data.
        QGuiApplication::clipboard()->setMimeData(data);
        statusBar()->showMessage(LoadStr(StrPictureCopied), 10000);
    });
}

void TFrmMain::PrintPicture(bool preview) {
    DrawShownPicture(false, [this, preview](const QString& png) {
        // The printout is landscape and high resolution, and the print job is named after the
        // project's title.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setDocName(FDocuments.Current()->Project().Title);
        // The picture fits the page, centred, whatever the page's shape.
        const QImage image(png);
        const auto paint = [&image](QPrinter* target) {
            QPainter painter(target);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The page is taken in device pixels from the origin. For an image of 1000 by 500 on a
            // page of 4000 by 3000, the picture is scaled to 4000 by 2000, and its top left corner
            // lands at 0, 500.
            const QRectF page(QPointF(), target->pageRect(QPrinter::DevicePixel).size());
            const QSizeF size = QSizeF(image.size()).scaled(page.size(), Qt::KeepAspectRatio);
            painter.drawImage(
                QRectF(page.center() - QPointF(size.width(), size.height()) / 2, size), image);
        };
        if (preview) {
            QPrintPreviewDialog dialog(&printer, this);
            dialog.setObjectName(QStringLiteral("DlgPrintPreview"));
            // The preview calls paint each time it needs the pages again.
            connect(&dialog, &QPrintPreviewDialog::paintRequested, this, paint);
            Seam().ExecDialog(dialog);
            return;
        }
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("DlgPrint"));
        // The picture is printed only when the print dialog is accepted.
        if (Seam().ExecDialog(dialog) != QDialog::Accepted)
            return;
        paint(&printer);
        statusBar()->showMessage(LoadStr(StrPrinted), 10000);
    });
}

void TFrmMain::SaveSlidesAs() {
    // Slides follow the same rule: one job at a time, and only with a project.
    if (!FDocuments.Current() || FDocuments.Reporting())
        return;
    const auto path = FFiles.FileToWrite(SlidesFilters(), SlidesExtensions(), FSlidesFilter);
    if (path)
        RunJob(FDocuments.NewSlides(*path), StrReportBeingMade, StrReportInterrupted);
}

// An empty or unknown code gives the interface language.
TLanguage TFrmMain::CaptionChoice() const {
    return LanguageOfCode(FSettings.CaptionLanguage).value_or(InterfaceLanguage());
}

void TFrmMain::RunReport(TReportKind kind) {
    // One report at a time; its dialog keeps the window from input meanwhile.
    if (!FDocuments.Current() || FDocuments.Reporting())
        return;
    // The office suite takes seconds to start, about as long as choosing a
    // name takes: it starts now, and stays for the run once started.
    PrepareConversions(kind, ProgramFolder());
    const TReportKindInfo& info = ReportInfo(kind);
    const auto chosen = FFiles.ReportToWrite(info.Filters, FSettings.ReportFormat);
    if (!chosen)
        return;
    // The remembered format is kept within 1 to the number of extensions: 0 becomes 1, and 7 with
    // four extensions becomes 4.
    FSettings.ReportFormat =
        std::clamp(chosen->second, 1, static_cast<int>(info.Extensions.size()));
    // The extension typed chooses the format; a name without one of the
    // report's gets the selected type's.
    QString path = chosen->first;
    // ReportFormatOf gives 0 when the name ends in none of the report's extensions. Thus "plan",
    // with the second type selected, becomes "plan." followed by the second extension.
    int format = ReportFormatOf(kind, path);
    if (format == 0) {
        format = FSettings.ReportFormat;
        path += QLatin1Char('.') + info.Extensions[format - 1];
    }
    // MayWrite checks the final name, extension included.
    if (!FFiles.MayWrite(path))
        return;

    RunJob(FDocuments.NewReport(kind, path, format), StrReportBeingMade, StrReportInterrupted);
}

// Every connection is made before Start, so no signal of the job is missed. When done is given, it
// replaces the status message and the opening of the written file.
void TFrmMain::RunJob(TReportJob* job, int beingMade, int interrupted,
                      const std::function<void(const QString& path)>& done) {
    // The window stays responsive while the job works on a copy of the project.
    connect(job, &TReportJob::StageReached, DlgWaitReport, &TDlgWaitReport::SetStatus);
    connect(DlgWaitReport, &TDlgWaitReport::CancelRequested, job, &TReportJob::Cancel);
    // The dialog goes before the user is told anything.
    connect(job, &TReportJob::Written, this, [this, done](const QString& written) {
        DlgWaitReport->SetStatus(StrReportDone);
        DlgWaitReport->Finish();
        if (done) {
            done(written);
            return;
        }
        TellWritten(written);
        Seam().OpenDocument(written);
    });
    // A failure closes the dialog and shows the job's message.
    connect(job, &TReportJob::Failed, this, [this](const QString& message) {
        DlgWaitReport->Finish();
        Seam().Error(this, message);
    });
    // A cancelled job leaves only the interrupted text in the status bar, for thirty seconds.
    connect(job, &TReportJob::Cancelled, this, [this, interrupted] {
        DlgWaitReport->Finish();
        statusBar()->showMessage(LoadStr(interrupted), 30000);
    });
    DlgWaitReport->Begin(beingMade);
    // The caption language is given to the job before it starts.
    job->SetLanguage(CaptionChoice());
    job->Start();
}
