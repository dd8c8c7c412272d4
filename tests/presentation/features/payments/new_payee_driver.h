#pragma once

// Drives the dialogs of a new payee's creation as an operator would: the type
// choice, the person's form with its address, and the holder-name confirmation.
#include "fake_service.h"
#include "quarv_dialog_test_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/widgets/payee_user_form_dialog.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>

namespace qv::test {

inline const QString kPayeesPath = QStringLiteral("/api/usuarios-pagamento");

// The service's side of a creation: an optional address policy, no duplicate.
inline void answerCreationChecks(FakeService &service) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/pix-cadastro-policy"),
               FakeReply::json(QJsonObject{{"policy", QJsonObject{{"pix_cad_aceitar_sem_endereco", true}}}}));
    service.on(QStringLiteral("GET"), kPayeesPath + QStringLiteral("/verificar-documento"),
               FakeReply::json(QJsonObject{{"duplicado", false}}));
}

inline PayeeUserFormDialog *openPersonForm() {
    QuarvDialogRoute *choice = waitForRoute(UserFormTexts::kTipoTitle);
    if (!choice) {
        return nullptr;
    }
    for (auto *card : choice->findChildren<PaymentTipoCadastroCard *>()) {
        if (card->title() == UserFormTexts::kPessoaFisica) {
            click(card);
        }
    }
    PayeeUserFormDialog *form = nullptr;
    waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if ((form = route->findChild<PayeeUserFormDialog *>())) {
                return true;
            }
        }
        return false;
    });
    pumpEvents(std::chrono::milliseconds(60));
    return form;
}

// Fills the person's form and its address (the city) and finishes it.
inline bool fillPersonForm(const QString &cidade = QStringLiteral("Curitiba")) {
    PayeeUserFormDialog *form = openPersonForm();
    if (!form) {
        return false;
    }
    typeText(form->nomeField(), QStringLiteral("ana lima"));
    typeText(form->documentoField(), QStringLiteral("52998224725"));
    typeText(form->contatoField(), QStringLiteral("41999998888"));
    click(form->primaryButton());
    if (!waitUntil([&] { return form->isAddressStep(); })) {
        return false;
    }
    if (!cidade.isEmpty()) {
        typeText(form->enderecoFields()->cidadeField(), cidade);
    }
    click(form->primaryButton());
    pumpEvents(std::chrono::milliseconds(40));
    return true;
}

// Waits out the holder-name countdown and confirms.
inline bool confirmHolderName(FakeClock &clock) {
    QuarvDialogRoute *route = waitForRoute(PixNameConfirmDialog::kTitle);
    if (!route) {
        return false;
    }
    auto *dialog = route->findChild<PixNameConfirmDialog *>();
    for (int i = 0; i < 3; ++i) {
        clock.advance(std::chrono::seconds(1));
        pumpEvents();
    }
    click(dialog->confirmButton());
    return true;
}

// The open PIX key form once it has read the payee's keys.
inline PixFormDialog *waitForPixForm() {
    PixFormDialog *form = nullptr;
    waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            if ((form = route->findChild<PixFormDialog *>()) && !form->isLoading()) {
                return true;
            }
        }
        return false;
    });
    return form;
}

}  // namespace qv::test
