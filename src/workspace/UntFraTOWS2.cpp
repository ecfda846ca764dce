/*
 * Shows the couplings of the project as a tree, filtered by kind of coupling and by a minimum
 * rating that a slider picks from six steps. Both settings are saved in the host's coupling-view
 * settings on every change and read back in UpdateView, so a newly built view starts where the
 * last one stopped. Every rebuild of the tree leaves no row selected and, outside a programmatic
 * update, tells the workspace through CoupleSelected that no coupling is selected. Picking a row
 * that holds a coupling emits its two factors. The Updating flag keeps the tree's own selection
 * signals silent during rebuilds.
 */
#include "workspace/UntFraTOWS2.h"

#include "model/UntStrings.h"
#include "workspace/UntCouplingTreeModel.h"
#include "workspace/UntCouplingTreeView.h"
#include "workspace/UntMainHost.h"
#include "workspace/UntScreenLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSlider>
#include <QVBoxLayout>
#include <array>

TFraTOWSGroup::TFraTOWSGroup(TMainHost& host, QWidget* parent) : TModelFrame(parent), FHost(host) {
    setObjectName(QStringLiteral("FraTOWSGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(33);
    auto* bar = new QHBoxLayout(panel1);
    bar->setContentsMargins(8, 2, 8, 2);
    bar->setSpacing(6);
    auto* label1 = new QLabel(LoadStr(StrDisplay), panel1);
    label1->setObjectName(QStringLiteral("Label1"));
    CbFilter = new QComboBox(panel1);
    CbFilter->setObjectName(QStringLiteral("CbFilter"));
    CbFilter->setMinimumWidth(153);
    label1->setBuddy(CbFilter);
    LbMark = new QLabel(panel1);
    LbMark->setObjectName(QStringLiteral("LbMark"));
    TrackBar1 = new QSlider(Qt::Horizontal, panel1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The six positions stand for the ratings that MinRatingOf lists; the slider moves one step at
    // a time.
    TrackBar1->setRange(1, 6);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setFixedWidth(110);
    // A screen reader names the slider by what its label says of the rating.
    LbMark->setBuddy(TrackBar1);
    bar->addWidget(label1);
    bar->addWidget(CbFilter);
    bar->addSpacing(16);
    bar->addWidget(LbMark);
    bar->addWidget(TrackBar1);
    bar->addStretch(1);
    layout->addWidget(panel1);

    Model = new TCouplingTreeModel(this);
    TOWSTree = new TCouplingTreeView(this);
    TOWSTree->setObjectName(QStringLiteral("TOWSTree"));
    TOWSTree->setAccessibleName(LoadStr(StrCouplingView));
    TOWSTree->setModel(Model);
    TOWSTree->SetIndentation(15);
    TOWSTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TOWSTree->setSelectionMode(QAbstractItemView::SingleSelection);
    TOWSTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    KeepSelectionVisible(TOWSTree);
    layout->addWidget(TOWSTree, 1);

    connect(CbFilter, &QComboBox::activated, this, &TFraTOWSGroup::CbFilterChange);
    connect(TrackBar1, &QSlider::valueChanged, this, &TFraTOWSGroup::TrackBar1Change);
    connect(TOWSTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFraTOWSGroup::TOWSTreeChange);
}

// The position is clamped to 1..6 and then indexes the table. For example, position 5 gives 6,
// position 0 counts as 1, and 8 counts as 6, giving 9.
std::int64_t TFraTOWSGroup::MinRatingOf(int position) {
    static constexpr std::array<std::int64_t, 6> ratings = {1, 2, 3, 4, 6, 9};
    return ratings[static_cast<std::size_t>(std::clamp(position, 1, 6) - 1)];
}

// The combo is refilled each time: index 0 is every kind, and index k + 1 is the k-th kind in
// AllCouplingKinds order, which is the meaning FilterIndex carries. The slider is set with its
// signals blocked and TrackBar1Change is then called once, so the rating and its label follow even
// when the value did not move. Updating keeps the rebuilds here from emitting CoupleSelected.
void TFraTOWSGroup::UpdateView() {
    TModelFrame::UpdateView();
    const QScopedValueRollback updating(Updating, true);
    const TProject* project = FHost.Project();
    const TCouplingViewSettings settings = FHost.CouplingViewSettings();
    CbFilter->clear();
    CbFilter->addItem(LoadStr(StrAllKinds));
    for (const TCouplingKind kind : AllCouplingKinds)
        CbFilter->addItem(project ? project->Labels.Value(KindHeading(kind)) : QString());
    CbFilter->setCurrentIndex(settings.FilterIndex);
    {
        const QSignalBlocker blocker(TrackBar1);
        TrackBar1->setValue(settings.TrackPosition);
    }
    TrackBar1Change();
    BuildTree();
}

// QComboBox's activated signal comes only from the user, so refilling the combo in UpdateView
// never lands here.
void TFraTOWSGroup::CbFilterChange(int index) {
    TCouplingViewSettings settings = FHost.CouplingViewSettings();
    settings.FilterIndex = index;
    FHost.SetCouplingViewSettings(settings);
    BuildTree();
}

// The label reads, for example, "… : 6/9" at position 5. The tree is rebuilt only when the rating
// changes, which can fail to happen when UpdateView calls this with the stored position.
void TFraTOWSGroup::TrackBar1Change() {
    const std::int64_t kept = MinRating;
    TCouplingViewSettings settings = FHost.CouplingViewSettings();
    settings.TrackPosition = TrackBar1->value();
    FHost.SetCouplingViewSettings(settings);
    MinRating = MinRatingOf(TrackBar1->value());
    LbMark->setText(LoadStr(StrMinimumRating) + QStringLiteral(" : ") + QString::number(MinRating) +
                    QStringLiteral("/9"));
    if (MinRating != kept)
        BuildTree();
}

void TFraTOWSGroup::BuildTree() {
    {
        // The view shows a rebuilt tree with every group unfolded.
        const QScopedValueRollback updating(Updating, true);
        Model->Rebuild(FHost.Project(), FHost.CouplingViewSettings().FilterIndex, MinRating);
    }
    // A rebuilt tree has no entry selected, and so the workspace has none.
    if (!Updating)
        emit CoupleSelected(nullptr, nullptr);
}

// The first selected row is used. A row whose CoupleAt is empty counts as no coupling, and its
// indices reach the project's items in the order the model gives, internal factor first.
void TFraTOWSGroup::TOWSTreeChange() {
    if (Updating)
        return;
    const TProject* project = FHost.Project();
    // The highlighted entry: Ctrl+click takes the highlight, and the coupling.
    const QModelIndexList selected = TOWSTree->selectionModel()->selectedRows();
    const auto couple = selected.isEmpty() ? std::nullopt : Model->CoupleAt(selected.front());
    if (couple && project)
        emit CoupleSelected(project->Items[couple->Index1].get(),
                            project->Items[couple->Index2].get());
    else
        emit CoupleSelected(nullptr, nullptr);
}
