/*
 * Asks the user for a new reveal password and stores it, repeating until a save succeeds or the
 * user gives up. Each round builds a fresh dialog body, whose submit checks the typed texts and
 * closes the dialog with them as a list of three strings. The loop hands that list to the settings
 * store, and a refusal there becomes the error text of the next round. The widget underneath is
 * held through QPointer, because it can be destroyed while a dialog is awaited.
 */
#include "presentation/features/offline/widgets/offline_reveal_password_renewal_dialog.h"

#include "core/storage/secure_store.h"
#include "offline/storage/offline_password_store.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/widgets/offline_password_fields.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

namespace qv {
namespace {

class RevealRenewalBody : public OfflinePasswordFieldsBody {
public:
    RevealRenewalBody(bool askCurrent, const QString &error, QWidget *parent = nullptr)
        : OfflinePasswordFieldsBody(parent) {
        using T = OfflineRevealRenewalTexts;
        // Without a current password to confirm, m_current stays null, and submit tests that
        // pointer before reading the field.
        if (askCurrent) {
            m_current = addField(T::kCurrentLabel, QStringLiteral("revealRenewalCurrentField"));
        }
        m_new = addField(T::kNewLabel, QStringLiteral("revealRenewalNewField"));
        m_repeat = addField(T::kRepeatLabel, QStringLiteral("revealRenewalRepeatField"));
        addHint(T::kHint);
        addErrorLine(QStringLiteral("revealRenewalError"));
        setError(error);
    }

    // The checks follow the order of the fields. The first one that fails sets its message,
    // focuses its field and returns, so the dialog stays open.
    void submit() override {
        if (m_current && m_current->text().trimmed().isEmpty()) {
            setError(OfflinePasswordStore::kCurrentRequiredMessage);
            m_current->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!OfflineRestrictedSettingsStore::isStrongRevealPassword(m_new->text())) {
            setError(OfflineRestrictedSettingsStore::kRevealTooShortMessage);
            m_new->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Spaces around the texts do not count: "abc " and "abc" match here, and the caller also
        // gets the password trimmed.
        if (m_new->text().trimmed() != m_repeat->text().trimmed()) {
            setError(OfflineRestrictedSettingsStore::kRevealMismatchMessage);
            m_repeat->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Positions are fixed as current, new, repeat. A field that was not asked for still takes
        // its place as an empty text, since the reader accepts a list of three only.
        closeQuarvDialog(this, QVariant(QStringList{m_current ? m_current->text() : QString(), m_new->text(),
                                                    m_repeat->text()}));
    }

private:
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_repeat = nullptr;
};

// One showing of the dialog: the three texts typed, or none.
QCoro::Task<std::optional<QStringList>> showRevealRenewalDialog(QWidget *context, bool askCurrent, QString error) {
    using T = OfflineRevealRenewalTexts;
    auto showing = showOfflinePasswordFieldsDialog(context, new RevealRenewalBody(askCurrent, error), T::kTitle,
                                                   T::kPrompt, 460, T::kWithoutLink, T::kSave);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || result->typeId() != QMetaType::QStringList) {
        co_return std::nullopt;
    }
    const QStringList texts = result->toStringList();
    if (texts.size() != 3) {
        co_return std::nullopt;
    }
    co_return texts;
}

}  // namespace

QCoro::Task<std::optional<QString>> askOfflineRevealPasswordRenewal(QWidget *context) {
    QPointer<QWidget> screen(context);
    QString error;
    while (screen) {
        bool askCurrent = true;
        try {
            // Read again in each round. If the store cannot be read, the answer is none and no
            // dialog is shown.
            askCurrent = OfflinePasswordStore::hasPassword();
        } catch (const SecureStoreError &) {
            co_return std::nullopt;
        }
        auto asking = showRevealRenewalDialog(screen.data(), askCurrent, error);
        const std::optional<QStringList> typed = co_await std::move(asking);
        if (!typed || !screen) {
            co_return std::nullopt;
        }
        try {
            OfflineRestrictedSettingsStore store;
            // The order differs from the list's: the repeated text goes first, then the new one,
            // and the current password last.
            auto saving = store.save(typed->at(2), typed->at(1), true, typed->at(0));
            co_await std::move(saving);
            // Reached only when the awaited save did not throw, so a returned password has been
            // through the store.
            co_return typed->at(1).trimmed();
        } catch (const OfflineRestrictedSettingsError &refusal) {
            error = refusal.message();
        } catch (const SecureStoreError &) {
            error = OfflineRevealRenewalTexts::kSaveFailed;
        }
    }
    co_return std::nullopt;
}

namespace {

QCoro::Task<std::optional<QString>> renewRevealPasswordOver(QPointer<QWidget> screen) {
    if (!screen) {
        co_return std::nullopt;
    }
    auto asking = askOfflineRevealPasswordRenewal(screen.data());
    co_return co_await std::move(asking);
}

}  // namespace

std::function<QCoro::Task<std::optional<QString>>()> offlineRevealPasswordRenewal(QWidget *context) {
    // The lambda is no coroutine itself: it passes a copy of the pointer to one, whose frame keeps
    // it even if this function object is destroyed before the task ends.
    return [screen = QPointer<QWidget>(context)] { return renewRevealPasswordOver(screen); };
}

}  // namespace qv
