#pragma once

#include "model/UntClassProject.h"

#include <QUndoGroup>
#include <QUndoStack>
#include <functional>
#include <memory>

// What a change touched, so that the screens show it.
// Project: the whole project was replaced.
enum class TChangeScope { Factors, Conclusions, Links, Properties, Project };

struct TChange {
    TChangeScope Scope;
    // The conclusion to make current once the change shows; -1 for none.
    int Guideline = -1;
};

// A project and the history of its changes, which live and go together. The
// project changes only through the changes of its history (UntProjectChanges),
// and the document tells what each change, undo or redo touched. The project
// is Modified exactly when the history stands elsewhere than at the saved
// state, and takes a new revision at every step. The history is the
// document's own: only it says which state is saved.
class TDocument : public QObject {
    Q_OBJECT

public:
    explicit TDocument(std::unique_ptr<TProject> project);
    ~TDocument() override;

    const TProject& Project() const { return *FProject; }
    bool Modified() const { return FProject->Modified(); }
    // The file the project was read from or last saved to; none for a
    // project no file holds yet.
    std::optional<QString> Path() const;
    void SetPath(const std::optional<QString>& path);

    // Applies the change and keeps it in the history, for undo; none is a
    // change that changes nothing.
    void Apply(std::unique_ptr<QUndoCommand> change);
    void Undo();
    void Redo();
    // The steps kept in the history, undone ones included.
    int Steps() const { return FHistory.count(); }
    // The group's Undo and Redo act on this document from now on.
    void LeadGroup(QUndoGroup& group);

    // Takes each step as it is applied, undone or redone, in the journal's
    // terms (UntJournal), the moment the project has taken it; none stops.
    using TJournalSink = std::function<void(const QByteArray& step)>;
    void SetJournal(TJournalSink sink) { FJournal = std::move(sink); }

    // The present state is the one saved.
    void MarkSaved();
    // No state of the history is the one saved: the project stays modified
    // until it is saved, whatever is undone.
    void MarkUnsaved();

signals:
    // After a change was applied, undone or redone.
    void Changed(const TChange& change);
    // The history moved, or the state saved did.
    void HistoryMoved();

private:
    friend class TProjectChange;

    std::unique_ptr<TProject> FProject;
    QUndoStack FHistory;
    TJournalSink FJournal;
};
