#pragma once

#include "core/async/guarded.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <concepts>
#include <optional>

namespace qv {

// A form that saves: isSaving() while a save runs, setSaving() shows it.
template <typename Form>
concept SavingForm = std::derived_from<Form, QWidget> && requires(Form &form, bool saving) {
    { form.isSaving() } -> std::convertible_to<bool>;
    form.setSaving(saving);
};

namespace detail {
void showFormOutcome(QWidget *form, const std::optional<QString> &failure, const QString &successText,
                     std::chrono::milliseconds duration);
}  // namespace detail

// The save of a form, the same steps for every form. A save while one runs is
// ignored. The form is marked saving, then `write()` starts the write, which
// gives the failure text or none. When the write ends and the form still
// exists, the form stops saving and a snack shows the failure text or
// `successText`. Completes true when the write succeeded and the form still
// exists, so the caller may go on with it:
//
//     auto saving = submitForm(this, [this] { return m_controller->updateUser(...); }, kUpdated, kDuration);
//     const bool saved = co_await std::move(saving);
//     if (saved) {
//         Q_EMIT saved();
//     }
template <SavingForm Form, typename Write>
QCoro::Task<bool> submitForm(Form *form, Write write, QString successText, std::chrono::milliseconds duration) {
    if (form->isSaving()) {
        co_return false;
    }
    const QPointer<Form> alive(form);
    form->setSaving(true);
    std::optional<std::optional<QString>> failure;
    try {
        auto writing = write();
        failure = co_await guarded(form, std::move(writing));
    } catch (...) {
        if (alive) {
            form->setSaving(false);
        }
        throw;
    }
    if (!failure) {
        co_return false;
    }
    form->setSaving(false);
    detail::showFormOutcome(form, *failure, successText, duration);
    co_return !failure->has_value();
}

}  // namespace qv
