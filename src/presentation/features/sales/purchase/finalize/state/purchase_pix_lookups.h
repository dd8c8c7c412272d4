#pragma once

// The service questions of the purchase's PIX forms: whether a confirmed key
// is already saved for another payee, and the saved payment-data search with
// only its newest answer kept.
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_key_form.h"
#include "presentation/features/sales/purchase/finalize/state/purchase_saved_pix_search.h"

#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class SalesController;

// The saved record under the form's key when it belongs to another payee;
// none when there is none, it is the form's own payee, or the lookup failed.
QCoro::Task<std::optional<PixInfo>> findPixKeyHeldByAnotherPayee(QPointer<SalesController> controller, PixKeyForm form);

// One opening of the saved-data search. Each search asks for the query and,
// when there is one, for the mode's unfiltered data too, merging both; an
// answer older than the newest search started is dropped. A search that
// failed leaves no rows and says so (failed()), apart from finding nothing.
class SavedPixSearchSession {
public:
    SavedPixSearchSession(QPointer<SalesController> controller, SavedPixSearchMode mode);

    // True when this search's answer became the rows.
    QCoro::Task<bool> run(QString query);

    const QList<SavedPixRow> &rows() const { return m_state->rows; }
    bool running() const { return m_state->running; }
    bool failed() const { return m_state->failed; }
    QList<SavedPixRow> shown(const QString &typedQuery) const;

private:
    struct State {
        QList<SavedPixRow> rows;
        quint64 generation = 0;
        bool running = false;
        bool failed = false;
    };
    QPointer<SalesController> m_controller;
    SavedPixSearchMode m_mode;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace qv
