#pragma once

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QMargins>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

// ---- Filtering, paging and layout of the selection list ----

// The labels of a loaded list, prepared once per list: their lower-cased forms
// for searching and their ascending order.
struct SelectionLabelIndex {
    QStringList labels;
    QStringList folded;
    QList<int> ascendingOrder;  // indices into labels, by label (character codes)

    static SelectionLabelIndex build(QStringList labels);
};

// The entries (indices into the list) whose lower-cased label contains the
// trimmed, lower-cased query (every entry when that is empty), by label
// ascending or descending.
QList<int> filterSelectionEntries(const SelectionLabelIndex &index, const QString &query, bool ascending);

// ceil(count / pageSize), kept within 1 … 9999.
int selectionPageCount(int filteredCount, int pageSize);

// The highlighted row after a change: kept while it is still on the page, else
// the first row, or −1 when the page is empty.
int syncSelectionHighlight(int highlighted, int rowCount);

// The entries offered as chips: for each top label in its order, the first
// entry of the list with the same trimmed, lower-cased label; top labels that
// are blank, not in the list or already taken give nothing.
QList<int> selectionTopEntries(const QStringList &itemLabels, const QStringList &topLabels);

// Where the dialog sits in a window of the given size.
struct SelectionDialogGeometry {
    bool narrow = false;
    QSize size;
    QMargins margins;
    int chipsMaxHeight = 140;
};
SelectionDialogGeometry selectionDialogGeometry(QSize screen, int keyboardHeight, QMargins safeInsets = {});

// ---- The dialog's view (entries of any type are handled by the caller) ----

class SelectionPageModel;

class SelectionDialogView : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int rowHeight = 56;

    struct Config {
        QString title;
        int pageSize = 50;
        QString topItemsLabel;
        bool compactTopItems = false;
        // Shown only when both are given.
        QString createButtonLabel;
        std::function<void()> onCreate;
        // Entries are indices into the labels last given.
        std::function<void(int entry)> onChoose;
        std::function<QWidget *(int entry)> trailingBuilder;  // may give nullptr
    };

    explicit SelectionDialogView(Config config, QWidget *parent = nullptr);
    ~SelectionDialogView() override;

    // Leaves the waiting state with the loaded list.
    void setEntries(QStringList labels, QStringList topLabels);
    // A new list from a reload: back to the first page; with clearFilter the
    // list is filtered by nothing although the search field keeps its text.
    void replaceEntries(QStringList labels, bool clearFilter);
    void setBusy(bool busy);

    bool isWaiting() const { return m_waiting; }
    bool isBusy() const { return m_busy; }
    // The query the list is filtered by (cleared after an abandoned create,
    // while the field keeps its text).
    QString query() const { return m_query; }
    bool isAscending() const { return m_ascending; }
    int page() const { return m_page; }
    int pageCount() const;
    int highlighted() const { return m_highlighted; }
    QStringList pageLabels() const;
    QStringList topChipLabels() const;
    QLineEdit *searchField() const { return m_search; }
    QListView *listView() const { return m_list; }
    QToolButton *sortButton() const { return m_sort; }
    QToolButton *previousPageButton() const { return m_prev; }
    QToolButton *nextPageButton() const { return m_next; }
    QAbstractButton *createButton() const { return m_create; }
    QLabel *footerLabel() const { return m_footer; }
    // The text shown instead of rows, empty while rows (or the spinner) show.
    QString emptyText() const;
    // Where the list's scrolling is headed (the end of a running animation).
    int scrollTarget() const { return m_scrollTarget; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

    // Row presses and the keys; public for the row widgets.
    void choosePageRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildWaiting();
    void buildMain();
    void refresh();
    void recomputeFilter();
    void rebuildChips();
    void syncHighlightedIndex();
    bool handleKey(QKeyEvent *event);
    void moveHighlight(int delta);
    void selectHighlighted();
    void scrollToHighlighted();
    void nextPage();
    void prevPage();
    void toggleSort();
    void buildVisibleTrailing();

    Config m_config;
    SelectionLabelIndex m_index;
    QStringList m_topLabels;
    QList<int> m_filtered;
    bool m_filterDirty = true;
    QString m_query;  // what the list is filtered by
    bool m_ascending = true;
    int m_page = 0;
    bool m_busy = false;
    bool m_waiting = true;
    int m_highlighted = -1;
    int m_scrollTarget = 0;
    QSize m_screen;
    int m_keyboard = 0;

    QStackedWidget *m_modes = nullptr;
    QWidget *m_main = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_sort = nullptr;
    QAbstractButton *m_create = nullptr;
    QWidget *m_chipsBlock = nullptr;
    QLabel *m_chipsHeading = nullptr;
    QWidget *m_chips = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    SelectionPageModel *m_model = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_footer = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
    QPointer<QObject> m_scrollAnimation;  // the running scroll, cleared when it ends
};

// ---- The pick-one dialog ----

namespace detail {

template <typename T>
QString selectionTextForm(const T &entry) {
    if constexpr (std::is_convertible_v<const T &, QString>) {
        return QString(entry);
    } else if constexpr (requires { { entry.toString() } -> std::convertible_to<QString>; }) {
        return entry.toString();
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(entry);
    } else {
        return QVariant::fromValue(entry).toString();
    }
}

}  // namespace detail

template <typename T>
struct SelectionDialogOptions {
    // The label shown, searched and sorted on (default: the entry's text form).
    std::function<QString(const T &)> itemLabel;
    int pageSize = 50;
    QList<T> topItems;
    QString topItemsLabel = QStringLiteral("Mais selecionados");
    bool compactTopItems = false;
    QString createButtonLabel;
    // Registers a new entry and gives it back (nothing when abandoned).
    std::function<QCoro::Task<std::optional<T>>(QWidget *context)> onCreateAndSelect;
    std::function<QCoro::Task<QList<T>>()> reloadItems;
    // A control at the right end of a row; calling reload loads the list again.
    std::function<QWidget *(QWidget *context, const T &entry, std::function<QCoro::Task<>()> reload)>
        itemTrailingBuilder;
};

namespace detail {

template <typename T>
struct SelectionSession : std::enable_shared_from_this<SelectionSession<T>> {
    SelectionDialogOptions<T> options;
    QList<T> items;
    QPointer<SelectionDialogView> view;
    std::optional<T> chosen;
    bool closed = false;

    QString labelOf(const T &entry) const {
        return options.itemLabel ? options.itemLabel(entry) : selectionTextForm(entry);
    }
    QStringList labelsOf(const QList<T> &list) const {
        QStringList out;
        out.reserve(list.size());
        for (const T &entry : list) {
            out.append(labelOf(entry));
        }
        return out;
    }
    bool isOpen() const { return view && !closed; }

    void choose(int entry) {
        if (!isOpen() || entry < 0 || entry >= items.size()) {
            return;
        }
        chosen = items.at(entry);
        closeQuarvDialog(view, QVariant(true));
    }

    static QCoro::Task<> load(std::shared_ptr<SelectionSession> self, QCoro::Task<QList<T>> pending) {
        QList<T> loaded;
        try {
            loaded = co_await std::move(pending);
        } catch (...) {
            loaded.clear();  // a failed list opens the dialog empty
        }
        if (!self->isOpen()) {
            co_return;
        }
        self->items = std::move(loaded);
        self->view->setEntries(self->labelsOf(self->items), self->labelsOf(self->options.topItems));
    }

    static QCoro::Task<> reloadList(std::shared_ptr<SelectionSession> self, bool clearFilter) {
        if (!self->options.reloadItems || !self->isOpen()) {
            co_return;
        }
        self->view->setBusy(true);
        QList<T> fresh;
        std::exception_ptr failure;
        try {
            fresh = co_await self->options.reloadItems();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            if (self->view) {
                self->view->setBusy(false);
            }
            std::rethrow_exception(failure);
        }
        if (!self->isOpen()) {
            co_return;
        }
        self->items = std::move(fresh);
        self->view->replaceEntries(self->labelsOf(self->items), clearFilter);
        self->view->setBusy(false);
    }

    static QCoro::Task<> createNew(std::shared_ptr<SelectionSession> self) {
        if (!self->options.onCreateAndSelect || !self->isOpen()) {
            co_return;
        }
        const std::optional<T> created = co_await self->options.onCreateAndSelect(self->view.data());
        if (!self->isOpen()) {
            co_return;
        }
        if (created) {
            self->chosen = *created;
            closeQuarvDialog(self->view, QVariant(true));
            co_return;
        }
        co_await reloadList(self, true);
    }

    SelectionDialogView::Config viewConfig(QString title) {
        std::weak_ptr<SelectionSession> weak = this->shared_from_this();
        SelectionDialogView::Config config;
        config.title = std::move(title);
        config.pageSize = qMax(1, options.pageSize);
        config.topItemsLabel = options.topItemsLabel;
        config.compactTopItems = options.compactTopItems;
        if (!options.createButtonLabel.isEmpty() && options.onCreateAndSelect) {
            config.createButtonLabel = options.createButtonLabel;
            config.onCreate = [weak] {
                if (auto self = weak.lock()) {
                    spawn(createNew(self));
                }
            };
        }
        config.onChoose = [weak](int entry) {
            if (auto self = weak.lock()) {
                self->choose(entry);
            }
        };
        if (options.itemTrailingBuilder) {
            config.trailingBuilder = [weak](int entry) -> QWidget * {
                auto self = weak.lock();
                if (!self || !self->view || entry < 0 || entry >= self->items.size()) {
                    return nullptr;
                }
                std::function<QCoro::Task<>()> reload = [weak]() -> QCoro::Task<> {
                    if (auto s = weak.lock()) {
                        return reloadList(s, false);
                    }
                    return []() -> QCoro::Task<> { co_return; }();
                };
                return self->options.itemTrailingBuilder(self->view.data(), self->items.at(entry), reload);
            };
        }
        return config;
    }
};

}  // namespace detail

// The pick-one dialog: waits for the entries behind a spinner, then lets the
// user search, sort, page, use the arrow keys or click, or register a new
// entry. Completes with the chosen or created entry, or nothing when cancelled.
// A tap outside does not close it.
template <typename T>
QCoro::Task<std::optional<T>> showSelectionDialog(QWidget *context, QCoro::Task<QList<T>> items, QString title,
                                                  SelectionDialogOptions<T> options = {}) {
    auto session = std::make_shared<detail::SelectionSession<T>>();
    session->options = std::move(options);
    auto *view = new SelectionDialogView(session->viewConfig(std::move(title)));
    session->view = view;
    spawn(detail::SelectionSession<T>::load(session, std::move(items)));

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    route.insets = QMargins();
    const std::optional<QVariant> closed = co_await showQuarvDialogRoute(context, view, route);
    session->closed = true;
    if (!closed) {
        co_return std::nullopt;
    }
    co_return session->chosen;
}

}  // namespace qv
