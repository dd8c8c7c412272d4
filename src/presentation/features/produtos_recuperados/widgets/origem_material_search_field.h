#pragma once

// The origin material field of the recovered product form: the user types
// part of a material's code or name, the owner's lookup is asked once the
// text has rested for a moment, and the answers are listed under the field.
// Choosing one writes "code — name" into the field and tells the owner; the
// clear button drops the choice and tells the owner of none. Typing after a
// choice searches again but keeps the chosen material until another one is
// chosen or the choice is cleared. A failed lookup lists nothing, with no
// message; an answer that arrives after the field is gone changes nothing.
#include "domain/entities/material_item.h"
#include "presentation/widgets/input/typeahead_options_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListView;

namespace qv {

class ClockTimer;
class QuarvProgressRing;
class SalesLocalDataSource;
class TypeaheadField;

// The answers of the lookups, as the list under the field shows them: the
// name, and "Codigo: …" under it. Rows whose id is not a positive whole
// number are listed but cannot be chosen.
class OrigemMaterialOptionsModel : public TypeaheadOptionsModel {
    Q_OBJECT
public:
    using Lookup = std::function<QCoro::Task<QList<MaterialItem>>(QString query)>;

    explicit OrigemMaterialOptionsModel(Lookup lookup, QObject *parent = nullptr);
    ~OrigemMaterialOptionsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Every change of the trimmed, non-empty text: the lookup waits until the
    // text has rested for the debounce, each change starting it again.
    void search(const QString &query) override;
    // The text was emptied or a choice settled it: no rows, nothing pending,
    // and a lookup still running brings none back.
    void clear() override;
    QString choose(int row) override;
    bool isLoading() const override { return m_searching; }

    const QList<MaterialItem> &results() const { return m_results; }
    const std::optional<MaterialItem> &lastChosen() const { return m_lastChosen; }

Q_SIGNALS:
    void searchingChanged(bool searching);

private:
    void setSearching(bool searching);
    void setResults(QList<MaterialItem> results);
    QCoro::Task<> runLookup(QString query, quint64 generation);

    Lookup m_lookup;
    ClockTimer *m_timer = nullptr;
    QString m_pendingQuery;
    QList<MaterialItem> m_results;
    std::optional<MaterialItem> m_lastChosen;
    bool m_searching = false;
    // Raised by every clearing: answers of lookups started before are dropped.
    quint64 m_generation = 0;
};

class OrigemMaterialSearchField : public QWidget {
    Q_OBJECT
public:
    using Lookup = OrigemMaterialOptionsModel::Lookup;
    using OnChanged = std::function<void(const std::optional<MaterialItem> &material)>;

    OrigemMaterialSearchField(Lookup fetch, std::optional<qint64> materialOrigemId,
                              std::optional<QString> materialOrigemNome, OnChanged onChanged,
                              QWidget *parent = nullptr);
    ~OrigemMaterialSearchField() override;

    // The service's material search for the typed text, at most 40 answers;
    // a failure answers an empty list.
    static Lookup serviceLookup(const SalesLocalDataSource &client);

    std::optional<qint64> materialOrigemId() const { return m_chosenId; }
    QString text() const;
    bool isSearching() const;
    const QList<MaterialItem> &results() const;

    // Takes the material as the choice; one without a positive whole id is
    // ignored.
    void select(const MaterialItem &material);
    // Drops the choice and empties the field.
    void clearChoice();

    QLabel *label() const { return m_label; }
    QLineEdit *lineEdit() const;
    TypeaheadField *field() const { return m_field; }
    QListView *resultsList() const;
    QAction *clearAction() const { return m_clearAction; }
    QAction *searchAction() const { return m_searchAction; }
    QuarvProgressRing *progressRing() const { return m_ring; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshEnd();
    void placeRing();

    OnChanged m_onChanged;
    std::optional<qint64> m_chosenId;
    QLabel *m_label = nullptr;
    TypeaheadField *m_field = nullptr;
    OrigemMaterialOptionsModel *m_model = nullptr;
    QAction *m_searchAction = nullptr;
    QAction *m_clearAction = nullptr;
    QuarvProgressRing *m_ring = nullptr;
};

}  // namespace qv
