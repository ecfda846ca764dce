/*
 * Drives the strategy workspace as a user would, through clicks and keys on the real widgets, and
 * checks the project, the undo steps and the messages that follow. Each test starts from the small
 * project, which a test host opens in a shown workspace. The helpers find controls by object name,
 * so they rely on those names. Factor clicks select couplings. Check marks and the conclusion bar
 * then edit the conclusions. The coupling view offers a second way to reach the same selection.
 * Answers that the host hands to its dialogs stand in for the user.
 */
#include "ProjectBuilder.h"
#include "TestHost.h"
#include "WidgetDriving.h"
#include "history/UntProjectChanges.h"
#include "workspace/UntCouplingTreeModel.h"
#include "workspace/UntElidedLabel.h"
#include "workspace/UntFraList.h"
#include "workspace/UntFraListBar.h"
#include "workspace/UntFraTOWS.h"
#include "workspace/UntFraTOWS2.h"
#include "workspace/UntFraTOWSCouple.h"
#include "workspace/UntFraTOWSMat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Six factors and three conclusions. A holds couple {0, 1}, B holds {0, 1} and {4, 5}, and C holds
// none. The tests show couple {0, 1} is S1 with O1.
std::unique_ptr<TProject> SmallProject() {
    return MixedProject({{"A", {{0, 1}}}, {"B", {{0, 1}, {4, 5}}}, {"C", {}}});
}

} // namespace

class Workspace : public ::testing::Test {
protected:
    // The project must be open before the frame is built, because the frame reads it through the
    // host as it fills.
    void SetUp() override {
        host.Open(SmallProject());
        Open();
    }

    // Replaces any previous frame. The fixed 900 by 600 size gives the layout tests a known
    // starting width, and UpdateView fills every view before events run.
    void Open() {
        workspace = std::make_unique<TFraTOWS>(host, nullptr);
        workspace->resize(900, 600);
        workspace->show();
        workspace->UpdateView();
        // Laid out: the headings have their room.
        QApplication::processEvents();
    }

    const TProject& Project() { return *host.Project(); }
    TFraTOWSMat* Matrix() { return workspace->findChild<TFraTOWSMat*>("FraTOWSMat"); }
    TFraTOWSGroup* Tree() { return workspace->findChild<TFraTOWSGroup*>("FraTOWSGroup"); }
    // The full text rather than the shown one, so an elided panel still compares whole.
    QString Panel() { return workspace->findChild<TElidedLabel*>("LbCouple")->FullText(); }
    QListWidget* Guidelines() { return workspace->findChild<QListWidget*>("LstGuidelines"); }

    // The factor list of a type, and a button of its bar.
    TFraTOWSList* List(std::int32_t type) {
        // Each factor list is named after its numeric type, so looking one up needs the matching
        // type constant.
        return Matrix()->findChild<TFraTOWSList*>(QStringLiteral("FraList%1").arg(type));
    }
    QTreeWidget* Factors(std::int32_t type) {
        return List(type)->findChild<QTreeWidget*>("LstTOWS");
    }
    QToolButton* ListButton(std::int32_t type, const char* name) {
        return List(type)->findChild<QToolButton*>(name);
    }
    // The bar above the conclusions; the factor lists have bars of that name too.
    TFraListBar* GuidelineBar() {
        return workspace->findChild<QWidget*>("Panel4")->findChild<TFraListBar*>("FraListBar1");
    }
    void ClickGuidelineButton(const char* name) {
        QTest::mouseClick(GuidelineBar()->findChild<QToolButton*>(name), Qt::LeftButton);
    }

    // The coupling view's controls.
    QAbstractItemView* TreeView() { return Tree()->findChild<QAbstractItemView*>("TOWSTree"); }
    const TCouplingTreeModel* Model() {
        return qobject_cast<const TCouplingTreeModel*>(TreeView()->model());
    }
    QSlider* TrackBar() { return Tree()->findChild<QSlider*>("TrackBar1"); }
    QComboBox* Filter() { return Tree()->findChild<QComboBox*>("CbFilter"); }
    // setCurrentIndex alone does not emit activated, since Qt keeps that signal for user choices.
    // It is emitted here so the view reacts as it would to a pick from the list.
    void ChooseFilter(int index) {
        Filter()->setCurrentIndex(index);
        emit Filter()->activated(index);
    }

    void ClickFactor(std::int32_t type, const QString& name) { ClickItem(Factors(type), name); }

    QStringList ListNames(std::int32_t type) { return RowTexts(Factors(type)); }

    // One entry per conclusion row, in list order, so a test can compare every check mark at once.
    QList<bool> Checks() {
        QList<bool> checks;
        for (int i = 0; i < Guidelines()->count(); ++i)
            checks << (Guidelines()->item(i)->checkState() == Qt::Checked);
        return checks;
    }

    // Toggles the check mark of conclusion i as the space bar does.
    void ToggleCheck(int i) {
        // Space toggles the current row only while the list has focus, so both are set first.
        Guidelines()->setFocus();
        Guidelines()->setCurrentRow(i);
        QTest::keyClick(Guidelines(), Qt::Key_Space);
    }

    // Asserts the coupling tree exists, because the helpers below dereference it without a check.
    void ShowCouplingView() {
        ClickRadio("RGVisuCouplings");
        ASSERT_NE(Tree(), nullptr);
    }

    // Clicks a choice of the view switch on its indicator.
    void ClickRadio(const char* name) {
        auto* radio = workspace->findChild<QRadioButton*>(name);
        // The x of 6 lands on the round indicator and the y on the button's middle, so the click
        // falls inside the button's hit area.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }

    // The tree as "group: entry, entry | group: ...".
    QString TreeText() {
        // Walks only two levels, groups and their entries. An empty group prints as "Name: " with
        // nothing after the colon.
        const TCouplingTreeModel* model = Model();
        QStringList groups;
        for (int g = 0; g < model->rowCount(); ++g) {
            const QModelIndex group = model->index(g, 0);
            QStringList entries;
            for (int e = 0; e < model->rowCount(group); ++e)
                entries << model->index(e, 0, group).data().toString();
            groups << group.data().toString() + ": " + entries.join(", ");
        }
        return groups.join(" | ");
    }

    TTestHost host;
    std::unique_ptr<TFraTOWS> workspace;
};

// Lists sort by mark, highest first, so S2 with mark 3 comes before S1 with mark 2. All three
// checks are off because no coupling is selected.
TEST_F(Workspace, OpensOnTheFactorListsWithNothingSelected) {
    ASSERT_NE(Matrix(), nullptr);
    EXPECT_EQ(Panel(), "No coupling is selected");
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
    EXPECT_FALSE(Project().Modified());
    EXPECT_EQ(Matrix()->findChild<QGroupBox*>("GroupBox1")->title(),
              "Key factors linked to our position");
    EXPECT_EQ(Matrix()->findChild<QGroupBox*>("GroupBox2")->title(),
              "Key factors linked to our surroundings");
    EXPECT_EQ(List(stThreat)->findChild<QLabel*>("ListTitle")->text(), "External Threats");
    EXPECT_EQ(ListNames(stStrength), (QStringList{"S2 3", "S1 2"})) << "most important first";
    EXPECT_EQ(ListNames(stOpportunity), (QStringList{"O1 3", "O2 2"}));
    EXPECT_EQ(workspace->findChild<QLabel*>("LbConclusions")->text(), "Synthesis of conclusions");
    // The conclusion bar has five buttons: add, edit, delete, up and down.
    EXPECT_EQ(GuidelineBar()->findChildren<QToolButton*>().size(), 5);
}

// One factor alone selects nothing, and the panel waits for the partner side. The numbers fit a
// rating equal to the product of the two marks: S1 (2) times O1 (3) gives 6.
TEST_F(Workspace, SelectingOneFactorOfEachSideSelectsTheirCoupling) {
    ClickFactor(stStrength, "S1");
    EXPECT_EQ(Panel(), "No coupling is selected");
    ClickFactor(stOpportunity, "O1");
    EXPECT_EQ(Panel(), "Rating 6/9 Piece of luck\nS1\nO1");
    EXPECT_EQ(workspace->SelectedCouple(), (TTOWSCouple{0, 1}));
    // Couple {0, 1} belongs to A and B but not C, hence true, true, false.
    EXPECT_EQ(Checks(), (QList<bool>{true, true, false}));

    // A weakness replaces the strength: partners never share a selection.
    ClickFactor(stWeakness, "W1");
    EXPECT_EQ(List(stStrength)->SelectedFactor(), nullptr);
    EXPECT_EQ(Panel(), "Rating 9/9 Challenge\nW1\nO1");
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));

    ClickFactor(stThreat, "T1");
    EXPECT_EQ(List(stOpportunity)->SelectedFactor(), nullptr);
    EXPECT_EQ(Panel(), "Rating 3/9 Danger\nW1\nT1");
    // W1 replaced S1 and T1 replaced O1. Each new couple appears in no conclusion, so no box is
    // checked.
    EXPECT_FALSE(Project().Modified()) << "selecting changes nothing";
}

TEST_F(Workspace, CheckMarksLinkAndUnlinkOnlyTheirConclusion) {
    // Toggling with nothing selected must raise the message and leave the box, the conclusion and
    // the modified flag untouched.
    host.ScriptedSeam.ExpectErrors();
    ToggleCheck(2);
    EXPECT_EQ(host.ScriptedSeam.Messages, QStringList{"No coupling is selected"});
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(Project().Guidelines[2]->Couples.empty());
    EXPECT_FALSE(Project().Modified());

    ClickFactor(stStrength, "S1");
    ClickFactor(stOpportunity, "O1");
    // Checking B again unlinks it, and only B changes. It keeps {4, 5}, and A still holds {0, 1}.
    ToggleCheck(1);
    EXPECT_EQ(Project().Guidelines[1]->Couples, (std::vector<TTOWSCouple>{{4, 5}}));
    EXPECT_EQ(Project().Guidelines[0]->Couples, (std::vector<TTOWSCouple>{{0, 1}}));
    EXPECT_TRUE(Project().Modified());

    // The same couple can be linked to a further conclusion, and C now shows checked beside A.
    ToggleCheck(2);
    EXPECT_EQ(Project().Guidelines[2]->Couples, (std::vector<TTOWSCouple>{{0, 1}}));
    EXPECT_EQ(Checks(), (QList<bool>{true, false, true}));
}

// Filling a view sets its controls by program: check marks, selections, the
// filter. None of that is the user's edit: it neither changes the project nor
// asks anything. A frame is live once filled: the user's clicks then count.
TEST_F(Workspace, FillingTheViewsTakesNoEditFromThem) {
    ClickFactor(stStrength, "S1");
    ClickFactor(stOpportunity, "O1");
    ASSERT_EQ(Checks(), (QList<bool>{true, true, false}));
    // Refreshing the properties while a couple is selected must re-check the boxes without
    // treating that as a toggle.
    workspace->ShowChange({TChangeScope::Properties});
    ShowCouplingView();
    // Setting the current entry by program selects a coupling in the same way a click does.
    TreeView()->setCurrentIndex(Model()->index(0, 0, Model()->index(0, 0)));
    ASSERT_EQ(Checks(), (QList<bool>{true, true, false}));
    workspace->ShowChange({TChangeScope::Factors});
    ClickRadio("RGVisuMatrix");
    // A rebuilt frame fills again from the project, and this too must count as no edit.
    Open();
    EXPECT_FALSE(Project().Modified());
    // Every refill above must leave the undo history empty.
    EXPECT_EQ(host.Document()->Steps(), 0) << "no step to undo";
    EXPECT_TRUE(host.ScriptedSeam.Messages.isEmpty())
        << host.ScriptedSeam.Messages.join('\n').toStdString();

    ClickFactor(stStrength, "S1");
    ClickFactor(stOpportunity, "O1");
    // After filling, a real toggle counts once and becomes exactly one undo step.
    ToggleCheck(2);
    EXPECT_EQ(Project().Guidelines[2]->Couples, (std::vector<TTOWSCouple>{{0, 1}}));
    EXPECT_EQ(host.Document()->Steps(), 1);
}

// Without a selected coupling the add button only reports, and the conclusion dialog is never
// opened.
TEST_F(Workspace, AddingAConclusionNeedsASelectedCoupling) {
    host.ScriptedSeam.ExpectErrors();
    ClickGuidelineButton("BtAdd");
    EXPECT_EQ(host.ScriptedSeam.Messages,
              QStringList{"Select a coupling before creating a corresponding conclusion"});
    EXPECT_EQ(host.GuidelineEdits, 0);

    ClickFactor(stWeakness, "W1");
    ClickFactor(stOpportunity, "O2");
    // A false answer stands for Cancel in the dialog.
    host.GuidelineAnswer = [](TGuideline&) {
        return false;
    };
    ClickGuidelineButton("BtAdd");
    EXPECT_EQ(Project().Guidelines.size(), 3u) << "cancelled: nothing added";
    EXPECT_FALSE(Project().Modified());

    host.GuidelineAnswer = [](TGuideline& guideline) {
        guideline.Name = "New one";
        return true;
    };
    ClickGuidelineButton("BtAdd");
    ASSERT_EQ(Project().Guidelines.size(), 4u);
    EXPECT_EQ(Project().Guidelines[3]->Name, "New one");
    // The new conclusion is linked to the selected couple, which is W1 with O2. Its weight of 6
    // fits the product of W1 (3) and O2 (2).
    EXPECT_EQ(Project().Guidelines[3]->Couples, (std::vector<TTOWSCouple>{{2, 5}}));
    EXPECT_EQ(GetGuidelineWeight(Project(), *Project().Guidelines[3]), 6);
    // The new row becomes current, and only its box is checked, since the older conclusions do not
    // hold {2, 5}.
    EXPECT_EQ(Guidelines()->currentRow(), 3);
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false, true}));
    EXPECT_TRUE(Project().Modified());
}

TEST_F(Workspace, DeletingAFactorDropsAndRenumbersItsLinks) {
    ClickFactor(stStrength, "S1");
    ClickFactor(stOpportunity, "O1");
    ClickFactor(stOpportunity, "O1");
    // Deleting item 1 drops every couple that used it, so A loses {0, 1} and so does B. Couples
    // with higher indexes move down one, so B's {4, 5} becomes {3, 4}.
    QTest::mouseClick(ListButton(stOpportunity, "BtDel"), Qt::LeftButton);
    ASSERT_EQ(Project().Items.size(), 5u);
    EXPECT_TRUE(Project().Guidelines[0]->Couples.empty());
    EXPECT_EQ(Project().Guidelines[1]->Couples, (std::vector<TTOWSCouple>{{3, 4}}));
    EXPECT_EQ(Project().Guidelines.size(), 3u) << "conclusions stay";
    // The selected couple named the deleted factor, so the selection is cleared rather than left
    // pointing at a shifted index.
    EXPECT_FALSE(workspace->SelectedCouple());
    EXPECT_EQ(Panel(), "No coupling is selected");
    EXPECT_EQ(ListNames(stOpportunity), QStringList{"O2 2"});
    EXPECT_TRUE(Project().Modified());
}

TEST_F(Workspace, FactorsAreAddedAndEditedThroughTheirDialog) {
    // A false answer is a cancel, so the added factor is discarded before it reaches the project.
    host.FactorAnswer = [](TTOWSItem&, bool) {
        return false;
    };
    QTest::mouseClick(ListButton(stThreat, "BtAdd"), Qt::LeftButton);
    EXPECT_EQ(Project().Items.size(), 6u) << "cancelled: nothing added";
    EXPECT_FALSE(Project().Modified()) << "a cancelled addition changes nothing";

    host.FactorAnswer = [](TTOWSItem& factor, bool isNew) {
        EXPECT_TRUE(isNew);
        EXPECT_EQ(factor.SwotType, stThreat);
        factor.Name = "T2";
        factor.Mark = 3;
        return true;
    };
    QTest::mouseClick(ListButton(stThreat, "BtAdd"), Qt::LeftButton);
    // T2 with mark 3 sorts above T1 with mark 1.
    EXPECT_EQ(ListNames(stThreat), (QStringList{"T2 3", "T1 1"}));

    host.FactorAnswer = [](TTOWSItem& factor, bool isNew) {
        EXPECT_FALSE(isNew);
        factor.Mark = 1;
        return true;
    };
    ClickFactor(stStrength, "S2");
    // Edit opens the dialog on the selected factor, with isNew false. Dropping S2's mark from 3 to
    // 1 moves it below S1.
    QTest::mouseClick(ListButton(stStrength, "BtEdit"), Qt::LeftButton);
    EXPECT_EQ(ListNames(stStrength), (QStringList{"S1 2", "S2 1"}));
    // The rating of couple {4, 1}, S2 with O1, follows the new mark: 1 times O1's 3 gives 3.
    EXPECT_EQ(GetCouplingRating(Project(), 4, 1), 3);
}

TEST_F(Workspace, CouplingTreeListsEveryCouplingByKindAboveTheThreshold) {
    ShowCouplingView();
    EXPECT_EQ(Tree()->findChild<QLabel*>("LbMark")->text(), "Mini. rating : 4/9");
    // Groups come in the order luck, challenges, conflicts, dangers, and each entry reads "rating
    // : first / second". Empty groups still appear.
    EXPECT_EQ(TreeText(), "Pieces of luck: 6 : S1 / O1, 4 : S1 / O2, 9 : S2 / O1, 6 : S2 / O2"
                          " | Challenges: 9 : W1 / O1, 6 : W1 / O2 | Conflicts:  | Dangers: ");
    const QModelIndex group = Model()->index(0, 0);
    EXPECT_EQ(group.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    EXPECT_TRUE(group.data(Qt::FontRole).value<QFont>().bold());

    // Raising the slider to 5 moves the minimum to 6, which drops only the 4 entry, S1 / O2.
    TrackBar()->setValue(5);
    EXPECT_EQ(Tree()->findChild<QLabel*>("LbMark")->text(), "Mini. rating : 6/9");
    EXPECT_EQ(TreeText(), "Pieces of luck: 6 : S1 / O1, 9 : S2 / O1, 6 : S2 / O2"
                          " | Challenges: 9 : W1 / O1, 6 : W1 / O2 | Conflicts:  | Dangers: ");

    TrackBar()->setValue(1);
    EXPECT_EQ(Filter()->itemText(3), "Conflicts");
    // Filter index 3 keeps only the Conflicts group. The slider's lower value lets in ratings as
    // low as 2.
    ChooseFilter(3);
    EXPECT_EQ(TreeText(), "Conflicts: 2 : S1 / T1, 3 : S2 / T1");
}

TEST_F(Workspace, ChoosingATreeEntrySelectsItsCoupling) {
    ShowCouplingView();
    QAbstractItemView* tree = TreeView();
    const QModelIndex luck = Model()->index(0, 0);
    // Entry 1 of the luck group is S1 / O2, which no conclusion holds, so every box is off.
    tree->setCurrentIndex(Model()->index(1, 0, luck));
    EXPECT_EQ(Panel(), "Rating 4/9 Piece of luck\nS1\nO2");
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
    tree->setCurrentIndex(Model()->index(0, 0, luck));
    EXPECT_EQ(Checks(), (QList<bool>{true, true, false}));
    // A group heading names no couple, so choosing it clears the selection.
    tree->setCurrentIndex(luck);
    EXPECT_EQ(Panel(), "No coupling is selected");
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
}

// The slider and filter values outlive both the view switch and a fresh workspace on a new
// project.
TEST_F(Workspace, FilterAndThresholdLastForTheRun) {
    ShowCouplingView();
    TrackBar()->setValue(6);
    ChooseFilter(2);
    ClickRadio("RGVisuMatrix");
    ASSERT_NE(Matrix(), nullptr);
    ShowCouplingView();
    EXPECT_EQ(TrackBar()->value(), 6);
    EXPECT_EQ(Filter()->currentIndex(), 2);
    // At slider 6 only the 9 remains among the challenges, and filter 2 shows that group alone.
    EXPECT_EQ(TreeText(), "Challenges: 9 : W1 / O1");

    // Another project, another workspace: the same settings.
    host.Open(SmallProject());
    Open();
    ShowCouplingView();
    EXPECT_EQ(TreeText(), "Challenges: 9 : W1 / O1");
}

TEST_F(Workspace, SwitchingViewsClearsTheSelectedCoupling) {
    ClickFactor(stStrength, "S1");
    ClickFactor(stOpportunity, "O1");
    ShowCouplingView();
    // Switching to the tree view drops the selection made in the lists, and the boxes clear with
    // it.
    EXPECT_FALSE(workspace->SelectedCouple());
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
}

TEST_F(Workspace, ConclusionsMoveAndDelete) {
    const auto names = [this] {
        QStringList list;
        for (const auto& guideline : Project().Guidelines)
            list << guideline->Name;
        return list;
    };
    // No row is current at first, so moving down does nothing and the order stays the same.
    ClickGuidelineButton("BtDown");
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"})) << "nothing current: nothing moves";

    Guidelines()->setCurrentRow(0);
    ClickGuidelineButton("BtDown");
    // The moved conclusion stays current at its new row. Two ups return it to the top, and the
    // second up at row 0 changes nothing.
    EXPECT_EQ(names(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(Guidelines()->currentRow(), 1);
    EXPECT_TRUE(Project().Modified()) << "a move is a change to save";
    ClickGuidelineButton("BtUp");
    ClickGuidelineButton("BtUp");
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Guidelines()->currentRow(), 0);

    Guidelines()->setCurrentRow(2);
    // Moving the last row down is a no-op.
    ClickGuidelineButton("BtDown");
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));

    Guidelines()->setCurrentRow(1);
    ClickGuidelineButton("BtDel");
    EXPECT_EQ(names(), (QStringList{"A", "C"}));
    // After deleting B the current row moves back to 0.
    EXPECT_EQ(Guidelines()->currentRow(), 0);
    Guidelines()->setCurrentRow(0);
    ClickGuidelineButton("BtDel");
    EXPECT_EQ(Guidelines()->currentRow(), 0) << "the new first item";
    ClickGuidelineButton("BtDel");
    EXPECT_TRUE(Project().Guidelines.empty());
    // Deleting the last conclusion leaves no current row, which Qt reports as -1.
    EXPECT_EQ(Guidelines()->currentRow(), -1);
}

TEST_F(Workspace, EditingAConclusionRenamesItsItem) {
    Guidelines()->setCurrentRow(1);
    host.GuidelineAnswer = [](TGuideline& guideline) {
        guideline.Name = "Renamed";
        return true;
    };
    // The edit dialog works on the current conclusion, and its new name shows in that row.
    ClickGuidelineButton("BtEdit");
    EXPECT_EQ(Guidelines()->item(1)->text(), "Renamed");
    EXPECT_TRUE(Project().Modified());
}

TEST_F(Workspace, SplitterKeepsItsRatioWhenTheWindowGrows) {
    const QSplitter* splitter = workspace->findChild<QSplitter*>("PnlSplit");
    const auto ratio = [splitter] {
        return static_cast<double>(splitter->sizes().front()) / splitter->width();
    };
    // The left pane keeps about two thirds of the splitter's width when the window grows and when
    // it shrinks.
    EXPECT_NEAR(ratio(), 0.66, 0.01);
    workspace->resize(1200, 600);
    QCoreApplication::processEvents();
    EXPECT_NEAR(ratio(), 0.66, 0.01);
    workspace->resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_NEAR(ratio(), 0.66, 0.01);
}

TEST_F(Workspace, MatrixHalvesTheFrame) {
    TFraTOWSMat* matrix = Matrix();
    QCoreApplication::processEvents();
    // Each of the two group boxes takes half the matrix height, and each list takes half the
    // width.
    EXPECT_EQ(matrix->findChild<QGroupBox*>("GroupBox1")->height(), matrix->height() / 2);
    EXPECT_EQ(List(stStrength)->width(), matrix->width() / 2);
}

// Long texts are cut, never widening the window, and marked-up texts show
// as typed; the coupling panel keeps one height.
TEST_F(Workspace, UserTextsShowAsTypedWithinTheWindow) {
    // The markup and the 300 extra characters check both plain-text display and eliding.
    const QString title = "<b>Bold?</b> title & co " + QString("x").repeated(300);
    const QString longName = QString("Very long factor name ").repeated(12);
    auto project = SmallProject();
    project->Title = title;
    project->Items[0]->Name = longName;
    project->Labels.SetValue(hdInternalFactors, QString("Heading ").repeated(40));
    project->Labels.SetValue(hdConclusions, QString("Conclusions ").repeated(40));
    host.Open(std::move(project));
    Open();

    // Long texts must not push the minimum width past the 900 the window was opened at.
    EXPECT_LT(workspace->minimumSizeHint().width(), 900);
    auto* band = workspace->findChild<TElidedLabel*>("LbTitle");
    EXPECT_TRUE(band->text().startsWith("<b>Bold?</b> title & co x")) << band->text().toStdString();
    // U+2026 is the ellipsis that marks cut text. The tooltip keeps the full title.
    EXPECT_TRUE(band->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(band->textFormat(), Qt::PlainText);
    EXPECT_EQ(band->toolTip(), title);
    EXPECT_EQ(Matrix()->findChild<QGroupBox*>("GroupBox1")->toolTip(),
              Project().Labels.Value(hdInternalFactors));

    auto* panel = workspace->findChild<TElidedLabel*>("LbCouple");
    // The height is taken before selecting, to show that a long factor name neither wraps nor
    // grows the panel.
    const int height = panel->height();
    ClickFactor(stStrength, longName);
    ClickFactor(stOpportunity, "O1");
    EXPECT_TRUE(panel->text().startsWith("Rating 6/9 Piece of luck\nVery long factor name"));
    EXPECT_EQ(panel->toolTip(), "Rating 6/9 Piece of luck\n" + longName + "\nO1");
    EXPECT_EQ(panel->height(), height);
}

// Commands act on what is highlighted, and nothing acts on what is not shown.
TEST_F(Workspace, CommandsActOnlyOnWhatIsHighlighted) {
    // A click in the empty part of the conclusions takes the highlight away;
    // the row that stays current is no longer acted on.
    QListWidget* list = Guidelines();
    // The first click highlights row 1. The click 5 pixels above the bottom falls below the three
    // rows and clears the highlight.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->selectedItems().size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(10, list->viewport()->height() - 5));
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Delete, the delete and down buttons, and Return all find nothing highlighted, so the list,
    // the dialog count and the modified flag stay as they were.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    ClickGuidelineButton("BtDel");
    ClickGuidelineButton("BtDown");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Project().Guidelines.size(), 3u);
    EXPECT_EQ(host.GuidelineEdits, 0);
    EXPECT_FALSE(Project().Modified());

    // After a factor command no coupling is selected: the lists show none,
    // and a check mark cannot link a coupling nobody sees.
    ClickFactor(stStrength, "S1");
    ClickFactor(stOpportunity, "O1");
    host.FactorAnswer = [](TTOWSItem& factor, bool) {
        factor.Mark = 1;
        return true;
    };
    // The factor edit ends the selection even though the edited factor still exists, so the next
    // toggle must be refused.
    QTest::mouseClick(ListButton(stOpportunity, "BtEdit"), Qt::LeftButton);
    EXPECT_EQ(Panel(), "No coupling is selected");
    EXPECT_FALSE(workspace->SelectedCouple());
    EXPECT_EQ(Checks(), (QList<bool>{false, false, false}));
    host.ScriptedSeam.ExpectErrors();
    ToggleCheck(2);
    EXPECT_TRUE(Project().Guidelines[2]->Couples.empty());

    // Ctrl+click on the highlighted entry of the coupling view clears the
    // coupling; the view choice already checked changes nothing.
    ShowCouplingView();
    QAbstractItemView* tree = TreeView();
    const QModelIndex entry = Model()->index(0, 0, Model()->index(0, 0));
    // A plain click on the entry selects S1 / O1.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(entry).center());
    ASSERT_TRUE(workspace->SelectedCouple());
    // Clicking the view that is already checked must not rebuild it or drop its selection.
    ClickRadio("RGVisuCouplings");
    EXPECT_TRUE(workspace->SelectedCouple()) << "the view stays, with its selection";
    // Ctrl+click on the highlighted entry deselects it in Qt's item views, and this clears the
    // coupling.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree->visualRect(entry).center());
    EXPECT_FALSE(workspace->SelectedCouple());
    EXPECT_EQ(Panel(), "No coupling is selected");
}

TEST_F(Workspace, FactorListsTakeInsertDeleteAndEnter) {
    QTreeWidget* threats = Factors(stThreat);
    threats->setFocus();
    // One answer serves both dialog kinds. It names a new factor and appends to the name of one
    // being edited.
    host.FactorAnswer = [](TTOWSItem& factor, bool isNew) {
        if (isNew)
            factor.Name = "T2";
        else
            factor.Name += " edited";
        return true;
    };
    QTest::keyClick(threats, Qt::Key_Insert);
    // The answer sets no mark, so the 2 shown is the mark a new factor starts with.
    EXPECT_EQ(ListNames(stThreat), (QStringList{"T2 2", "T1 1"}));

    ClickFactor(stThreat, "T1");
    QTest::keyClick(threats, Qt::Key_Return);
    EXPECT_EQ(ListNames(stThreat), (QStringList{"T2 2", "T1 edited 1"}));
    // Two dialogs opened, one for Insert and one for Enter. A count of 3 would mean Enter was also
    // handled twice.
    EXPECT_EQ(host.FactorEdits, 2) << "Enter edits once";

    ClickFactor(stThreat, "T2");
    // Delete removes the selected factor straight from the key, and T1 is left alone.
    QTest::keyClick(threats, Qt::Key_Delete);
    EXPECT_EQ(ListNames(stThreat), (QStringList{"T1 edited 1"}));
}

// A screen reader tells the buttons of the five lists apart.
TEST_F(Workspace, ListButtonsNameWhatTheyActOn) {
    EXPECT_EQ(ListButton(stStrength, "BtAdd")->accessibleName(), "Add a strength");
    EXPECT_EQ(ListButton(stOpportunity, "BtEdit")->accessibleName(),
              "Edit the selected opportunity");
    EXPECT_EQ(ListButton(stThreat, "BtDel")->accessibleName(), "Delete the selected threat");
    EXPECT_EQ(GuidelineBar()->findChild<QToolButton*>("BtUp")->accessibleName(),
              "Move the selected conclusion up");
    QStringList names;
    for (const TFraListBar* bar : workspace->findChildren<TFraListBar*>())
        for (const QToolButton* button : bar->findChildren<QToolButton*>())
            names << button->accessibleName();
    // Four factor lists with three buttons each, plus the conclusion bar's five. If any two names
    // matched, removeDuplicates would shrink the count.
    EXPECT_EQ(names.size(), 4 * 3 + 5);
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 4 * 3 + 5) << "every name its own";
}
