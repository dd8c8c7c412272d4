#pragma once

#include <QAbstractListModel>
#include <QString>

namespace qv {

// What a typeahead field lists under itself for what the operator typed. The
// field asks for options on every edit and shows the rows of the model as
// they are; a model that answers later (a service's search) resets itself
// when the answer is in. Each row shows its DisplayRole text and, under it,
// the text of kSubtitleRole when there is one.
class TypeaheadOptionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kSubtitleRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;
    ~TypeaheadOptionsModel() override;

    // The options for a trimmed, non-empty query, now or once they arrive.
    virtual void search(const QString &query) = 0;
    // The query is gone (the field was emptied, or a choice settled it): no
    // options, and no late answer brings any back.
    virtual void clear() = 0;
    // The option at row is being chosen: the model keeps it as its choice
    // before the list is cleared, and answers the text the field then shows.
    virtual QString choose(int row) = 0;
    // Whether an answer is still on its way.
    virtual bool isLoading() const { return false; }
    // The line shown in place of an empty list; an empty text keeps the list
    // closed while there is no option.
    virtual QString statusText() const { return {}; }
};

}  // namespace qv
