#include "presentation/features/offline/widgets/offline_password_dialog.h"

#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/widgets/offline_password_fields.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QLineEdit>

namespace qv {
namespace {

class OfflinePasswordBody : public OfflinePasswordFieldsBody {
public:
    OfflinePasswordBody(OfflinePasswordDialogMode mode, bool defaultConfigured, QWidget *parent = nullptr)
        : OfflinePasswordFieldsBody(parent), m_mode(mode) {
        using T = OfflinePasswordDialogTexts;
        const bool creating = mode == OfflinePasswordDialogMode::create;
        m_field = addField(creating ? T::kNewFieldLabel : T::kFieldLabel, QStringLiteral("offlinePasswordField"));
        if (creating) {
            m_repeat = addField(T::kRepeatFieldLabel, QStringLiteral("offlinePasswordRepeatField"));
        }
        addHint(creating ? T::kCreateHint : (defaultConfigured ? T::kDefaultHint : T::kStoredHint))
            ->setObjectName(QStringLiteral("offlinePasswordHint"));
        addErrorLine(QStringLiteral("offlinePasswordError"));
    }

    void submit() override {
        using T = OfflinePasswordDialogTexts;
        const QString text = m_field->text();
        if (text.trimmed().isEmpty()) {
            setError(T::kEmpty);
            return;
        }
        if (m_mode == OfflinePasswordDialogMode::create) {
            if (text.trimmed().size() < OfflinePasswordStore::kMinLength) {
                setError(OfflinePasswordStore::kTooShortMessage);
                return;
            }
            if (m_repeat->text() != text) {
                setError(T::kMismatch);
                return;
            }
        }
        closeQuarvDialog(this, QVariant(text));
    }

private:
    OfflinePasswordDialogMode m_mode;
    QLineEdit *m_field = nullptr;
    QLineEdit *m_repeat = nullptr;
};

}  // namespace

QCoro::Task<std::optional<QString>> showOfflinePasswordDialog(QWidget *context, OfflinePasswordDialogMode mode,
                                                              bool defaultConfigured) {
    using T = OfflinePasswordDialogTexts;
    QString message = T::kPrompt;
    if (mode == OfflinePasswordDialogMode::create) {
        message += QLatin1Char('\n') + T::kCreatePrompt;
    } else if (defaultConfigured) {
        message += QLatin1Char('\n') + T::kDefaultApplies;
    }
    auto showing = showOfflinePasswordFieldsDialog(context, new OfflinePasswordBody(mode, defaultConfigured),
                                                   T::kTitle, message, 420, T::kCancel, T::kEnter);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || result->typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return result->toString();
}

}  // namespace qv
