/*
 * Ties the project's modified flag to its undo stack: every move of the stack's index calls
 * MarkModified and then recomputes the flag from the clean state, every clean-state change sets
 * the flag, and both then emit HistoryMoved.
 */
#include "history/UntDocument.h"

TDocument::TDocument(std::unique_ptr<TProject> project) : FProject(std::move(project)) {
    connect(&FHistory, &QUndoStack::indexChanged, this, [this] {
        // Runs before the flag is set, so the stack's clean state, not MarkModified, decides the
        // flag.
        FProject->MarkModified();
        FProject->FModified = !FHistory.isClean();
        emit HistoryMoved();
    });
    connect(&FHistory, &QUndoStack::cleanChanged, this, [this](bool clean) {
        FProject->FModified = !clean;
        emit HistoryMoved();
    });
}

// A history leaving its window's group tells nobody here.
TDocument::~TDocument() {
    FHistory.disconnect(this);
}

std::optional<QString> TDocument::Path() const {
    if (FProject->FileName.isEmpty())
        return std::nullopt;
    return FProject->FileName;
}

void TDocument::SetPath(const std::optional<QString>& path) {
    FProject->FileName = path.value_or(QString());
}

// A null change is dropped; push runs the command's redo at once.
void TDocument::Apply(std::unique_ptr<QUndoCommand> change) {
    if (change)
        FHistory.push(change.release());
}

void TDocument::Undo() {
    FHistory.undo();
}

void TDocument::Redo() {
    FHistory.redo();
}

void TDocument::LeadGroup(QUndoGroup& group) {
    group.addStack(&FHistory);
    group.setActiveStack(&FHistory);
}

void TDocument::MarkSaved() {
    FHistory.setClean();
    FProject->FModified = false;
}

void TDocument::MarkUnsaved() {
    FHistory.resetClean();
    FProject->MarkModified();
}
