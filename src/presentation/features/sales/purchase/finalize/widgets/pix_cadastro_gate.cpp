/*
 * Decides whether a purchase may go on, judged by the payment registrations of the people behind
 * it. ensurePurchasePixCadastrosOk reads the policy once and then loops: it reads the records
 * anew, turns them into parties with their gaps, shows the parties that lack something and opens
 * the edit form the answer names, until nothing is lacking or the operator decides. Dialog and
 * loop talk through plain strings such as "edit:trouxe". Reads, dialogs and the edit screen are
 * reached through hooks, so the loop itself knows none of them. A policy that was read is also
 * stored in a shared cache, which serves when a later read yields none.
 */
#include "presentation/features/sales/purchase/finalize/widgets/pix_cadastro_gate.h"

#include "core/logging/logger.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {

using namespace Qt::Literals::StringLiterals;

namespace {

// Only a missing or null "nome_completo" leads to "nome". One that is present but blank is kept
// and gives an empty name, as does a value that is neither text nor number; pixGateParty then
// turns to the hint.
QString recordName(const std::optional<QJsonObject> &record) {
    if (!record) {
        return {};
    }
    const QJsonValue full = record->value(u"nome_completo"_s);
    const QJsonValue value = (full.isUndefined() || full.isNull()) ? record->value(u"nome"_s) : full;
    if (value.isString()) {
        return value.toString().trimmed();
    }
    if (value.isDouble()) {
        return QString::number(value.toDouble()).trimmed();
    }
    return {};
}

// One item on a party's card: gapRows fills it and the gaps dialog draws it. obrigatorio picks the
// error colours and the "Obrigatório" badge instead of "Aviso", so it must follow the same flag
// that makes the gap block.
struct GapRowText {
    QuarvGlyph icon = QuarvGlyph::info;
    QString titulo;
    QString oQueFalta;
    QString comoCorrigir;
    bool obrigatorio = false;
};

// Gives up to three rows in a fixed order: address, photo, document. Each row takes its wording
// and its obrigatorio from the gap's own flag, so one card can mix mandatory items and warnings.
// Only the address row points to the update button; the other two send the operator to the
// administrative staff, which matches the dialog offering a button for address gaps alone.
QList<GapRowText> gapRows(const PixCadastroGateParty &party) {
    QList<GapRowText> rows;
    const QString &n = party.nome;
    const QString &r = party.roleLabel;
    const PixCadastroGaps &g = party.gaps;
    if (g.hasEnderecoGap()) {
        rows.append({QuarvGlyph::business, u"Endereço"_s,
                     g.enderecoBloqueia ? u"Falta o endereço de "_s + n + u" ("_s + r + u")."_s
                                        : u"Endereço de "_s + n + u" ainda não informado."_s,
                     u"Toque em “Atualizar "_s + r + u"”, preencha o endereço e salve."_s, g.enderecoBloqueia});
    }
    if (g.hasFotoGap()) {
        rows.append({QuarvGlyph::person, u"Foto do titular"_s,
                     g.fotoBloqueia ? u"Falta a foto de "_s + n + u" ("_s + r + u")."_s
                                    : u"Foto de "_s + n + u" ainda não incluída."_s,
                     u"Peça ao setor administrativo para incluir a foto no cadastro Conta/PIX desta pessoa."_s,
                     g.fotoBloqueia});
    }
    if (g.hasDocumentoGap()) {
        rows.append({QuarvGlyph::badge, u"Documento com foto"_s,
                     g.documentoBloqueia ? u"Falta o documento com foto de "_s + n + u" ("_s + r + u")."_s
                                         : u"Documento de "_s + n + u" ainda não anexado."_s,
                     u"Peça ao setor administrativo para anexar o documento com foto no cadastro Conta/PIX "
                     u"desta pessoa."_s,
                     g.documentoBloqueia});
    }
    return rows;
}

// A coroutine of its own so that source lives in its frame until the read has finished; returning
// the task straight from a plain function would destroy source while the read still used it.
QCoro::Task<std::optional<QJsonObject>> defaultReadPolicy() {
    SalesLocalDataSource source;
    auto reading = source.getPixCadastroPolicy();
    std::optional<QJsonObject> policy = co_await std::move(reading);
    co_return policy;
}

QCoro::Task<std::optional<QJsonObject>> defaultReadPayee(qint64 id) {
    SalesLocalDataSource source;
    auto reading = source.getUsuarioPagamento(id);
    std::optional<QJsonObject> record = co_await std::move(reading);
    co_return record;
}

// Opens the management screen directly on this payee in edit mode and has it close after that
// form, so the operator comes back to the gate and not to the list. Nothing is returned: the gate
// learns what changed by reading the record again on its next pass.
QCoro::Task<> defaultEditPayee(QWidget *context, qint64 id) {
    PaymentUserManagementScreen::Options options;
    options.initialOpenUserId = id;
    options.initialOpenUserEditMode = true;
    options.closeAfterInitialOpen = true;
    options.title = PaymentUserManagementTexts::kTitle;
    auto opening = PaymentUserManagementScreen::openOver(context, std::move(options));
    co_await std::move(opening);
}

QCoro::Task<bool> defaultConfirmUnchecked(QWidget *context, QString message) {
    auto asking = showConfirmActionDialog(context, u"Cadastro Conta/PIX não verificado"_s, std::move(message),
                                          u"Continuar"_s);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed;
}

// Fills only the empty entries, so a caller may replace one hook and keep the rest. It has to run
// before the first hook is used, since calling an empty std::function throws
// std::bad_function_call.
void fillDefaults(PixCadastroGateHooks &hooks) {
    if (!hooks.readPolicy) {
        hooks.readPolicy = defaultReadPolicy;
    }
    if (!hooks.readPayee) {
        hooks.readPayee = defaultReadPayee;
    }
    if (!hooks.showGaps) {
        hooks.showGaps = showPixCadastroMultiPartyGapsDialog;
    }
    if (!hooks.editPayee) {
        hooks.editPayee = defaultEditPayee;
    }
    if (!hooks.confirmUnchecked) {
        hooks.confirmUnchecked = defaultConfirmUnchecked;
    }
}

}  // namespace

// The gaps come from the policy and the record alone; the hint affects nothing but the shown name.
// With id 42, no record and a hint of two spaces, the trimmed hint is empty and the name becomes
// "Cadastro #42", so the card and its texts have something to call the person.
PixCadastroGateParty pixGateParty(const QString &key, const QString &roleLabel, qint64 id,
                                  const std::optional<QString> &nomeHint, const PixCadastroPolicy &policy,
                                  const std::optional<QJsonObject> &record) {
    PixCadastroGateParty party;
    party.key = key;
    party.roleLabel = roleLabel;
    party.id = id;
    party.gaps = PixCadastroGaps::evaluate(policy, record);
    party.nome = recordName(record);
    if (party.nome.isEmpty()) {
        const QString hint = nomeHint ? nomeHint->trimmed() : QString();
        party.nome = hint.isEmpty() ? u"Cadastro #"_s + QString::number(id) : hint;
    }
    return party;
}

// laterPass wins over blocking: once an edit has been made, the title says that data is still
// missing, whether or not the rest blocks. The dialog type still tells the two cases apart.
QString pixGateDialogTitle(bool blocking, bool laterPass) {
    if (laterPass) {
        return u"Ainda faltam dados no Conta/PIX"_s;
    }
    return blocking ? u"Cadastro Conta/PIX incompleto"_s : u"Aviso de cadastro Conta/PIX"_s;
}

// partyCount is the number of parties that lack something, not of those checked. With two of them
// the line about choosing whom to update first is added to the blocking and to the warning text
// alike; with one there is nothing to choose.
QString pixGateOpeningText(bool blocking, int partyCount) {
    const bool several = partyCount >= 2;
    QString text;
    if (blocking) {
        text = several ? u"Há cadastros Conta/PIX incompletos. Complete as informações obrigatórias de cada pessoa "
                         u"abaixo."_s
                       : u"Não é possível finalizar a compra até completar as informações obrigatórias abaixo."_s;
    } else {
        text = u"Alguns dados Conta/PIX estão incompletos. Você pode continuar, mas o ideal é completar o "
               u"cadastro."_s;
    }
    if (several) {
        text += u"\n"_s + u"Escolha abaixo qual cadastro deseja atualizar primeiro."_s;
    }
    return text;
}

// Builds one card per party and answers with the string of the button pressed. The parties are
// taken by value because the coroutine outlives the call that starts it. An empty answer is passed
// on as it is, and the gate treats it as a cancel.
QCoro::Task<std::optional<QString>> showPixCadastroMultiPartyGapsDialog(QWidget *context,
                                                                        QList<PixCadastroGateParty> parties,
                                                                        bool blocking, bool laterPass) {
    const bool several = parties.size() >= 2;
    const AppColors &colors = AppColors::current();
    auto *details = new QWidget;
    auto *layout = new QVBoxLayout(details);
    layout->setContentsMargins(0, 0, 0, 0);
    bool photoOrDocument = false;
    for (const PixCadastroGateParty &party : parties) {
        auto *card = new QFrame(details);
        card->setObjectName(party.gaps.hasBlocking() ? u"pixGateCardBlocking"_s : u"pixGateCard"_s);
        card->setFrameShape(QFrame::StyledPanel);
        if (party.gaps.hasBlocking()) {
            // The selector names the card's object because QLabel is itself a QFrame: a bare
            // QFrame rule would draw the red border around every label inside the card too.
            card->setStyleSheet(u"QFrame#pixGateCardBlocking { border: 1px solid %1; border-radius: 8px; }"_s.arg(
                colors.error.name()));
        }
        auto *cardLayout = new QVBoxLayout(card);
        cardLayout->addWidget(new QLabel(party.roleLabel, card));
        auto *name = new QLabel(party.nome, card);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(u"font-weight: 600;"_s);
        cardLayout->addWidget(name);
        for (const GapRowText &row : gapRows(party)) {
            // Icon, title and a badge telling a mandatory item from a warning.
            auto *head = new QHBoxLayout;
            head->setSpacing(6);
            const QColor tone = row.obrigatorio ? colors.error : colors.onSurfaceVariant;
            auto *icon = new QLabel(card);
            icon->setPixmap(QuarvIcon(row.icon).pixmap(18, tone, card->devicePixelRatioF()));
            head->addWidget(icon);
            auto *title = new QLabel(row.titulo, card);
            title->setStyleSheet(u"font-weight: 600;"_s);
            head->addWidget(title);
            auto *badge = new QLabel(row.obrigatorio ? u"Obrigatório"_s : u"Aviso"_s, card);
            badge->setObjectName(u"pixGateBadge"_s);
            const QColor badgeBack = row.obrigatorio ? colors.errorContainer : colors.surfaceContainerHighest;
            const QColor badgeText = row.obrigatorio ? colors.onErrorContainer : colors.onSurfaceVariant;
            badge->setStyleSheet(u"QLabel#pixGateBadge { background: %1; color: %2; border-radius: 8px; "
                                 u"padding: 1px 8px; font-size: 11px; }"_s.arg(badgeBack.name(), badgeText.name()));
            head->addWidget(badge);
            head->addStretch(1);
            cardLayout->addLayout(head);
            auto *missing = new QLabel(row.oQueFalta, card);
            missing->setWordWrap(true);
            cardLayout->addWidget(missing);
            auto *fix = new QLabel(row.comoCorrigir, card);
            fix->setWordWrap(true);
            cardLayout->addWidget(fix);
        }
        // Collected over all parties, so the note about the administrative staff appears once
        // below the cards, however many people lack a photo or a document.
        photoOrDocument = photoOrDocument || party.gaps.hasFotoGap() || party.gaps.hasDocumentoGap();
        if (party.gaps.hasEnderecoGap()) {
            // With several cards the label says whose registration opens; with one card the
            // general wording is enough. The key decides this, so a key other than "trouxe" is
            // labelled as the beneficiary.
            const QString label = several ? u"Atualizar "_s + (party.key == kPixGateKeyTrouxe ? u"quem trouxe"_s
                                                                                              : u"beneficiário"_s)
                                          : u"Atualizar cadastro"_s;
            auto *button = new QPushButton(QuarvIcon(QuarvGlyph::edit).toQIcon(18, colors.primary), label, card);
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could
            // then open an edit form the operator did not choose.
            button->setAutoDefault(false);
            const QString value = kPixGateEditPrefix + party.key;
            // The route is looked up at the click, since the card is not yet inside a dialog while
            // it is being built. Naming the button as the context object ties the connection to
            // its lifetime, so the captured pointer is valid whenever the lambda runs.
            QObject::connect(button, &QPushButton::clicked, button, [button, value] {
                if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(button)) {
                    route->closeWith(QVariant(value));
                }
            });
            cardLayout->addWidget(button);
        }
        layout->addWidget(card);
    }
    if (photoOrDocument) {
        auto *info = new QLabel(u"Foto e documento são tratados pelo setor administrativo. Endereço pode ser "
                                u"preenchido pelo botão de atualizar de cada pessoa."_s,
                                details);
        info->setWordWrap(true);
        layout->addWidget(info);
    }

    QList<QuarvDialogAction> actions;
    // A blocking gap leaves out the continue action altogether. The gate checks this again on the
    // answer, because a replaced showGaps hook could still return it.
    if (!blocking) {
        actions.append({u"Continuar mesmo assim"_s, QVariant(kPixGateContinuar)});
    }
    actions.append({u"Cancelar"_s, QVariant(kPixGateCancelar)});
    // A single party with an address gap also gets the main action, carrying the same value as its
    // card's button, for example "edit:beneficiario". With several parties one shared action could
    // not say whom to edit, so only the card buttons offer it.
    if (parties.size() == 1 && parties.first().gaps.hasEnderecoGap()) {
        QuarvDialogAction update{u"Atualizar cadastro"_s, QVariant(kPixGateEditPrefix + parties.first().key)};
        update.primary = true;
        actions.append(update);
    }
    QuarvDialogOptions options;
    options.actions = actions;
    options.barrierDismissible = false;
    options.details = details;
    options.message = pixGateOpeningText(blocking, int(parties.size()));
    auto showing = showQuarvDialogAs<QString>(context, pixGateDialogTitle(blocking, laterPass),
                                              blocking ? QuarvDialogType::error : QuarvDialogType::warning,
                                              std::move(options));
    std::optional<QString> answer = co_await std::move(showing);
    co_return answer;
}

QCoro::Task<PixCadastroGateOutcome> ensurePurchasePixCadastrosOk(QWidget *context, std::optional<qint64> payeeId,
                                                                 std::optional<QString> payeeName,
                                                                 std::optional<qint64> broughtById,
                                                                 std::optional<QString> broughtByName,
                                                                 PixCadastroGateHooks hooks) {
    // Becomes null when the widget is destroyed, which can happen during any co_await below. It is
    // therefore tested again after each dialog or edit and before it is used as a parent. A null
    // context from the start still lets a purchase with nothing lacking proceed.
    const QPointer<QWidget> guard(context);
    fillDefaults(hooks);
    const qint64 payee = payeeId.value_or(0);
    const qint64 brought = broughtById.value_or(0);
    // With payee 7 and brought 7 the record is read and shown once, under the beneficiary role. An
    // absent id has become 0 and fails the test for 1 or more, so two absent ids do not count as
    // the same person.
    const bool samePerson = payee >= 1 && brought >= 1 && payee == brought;
    // Whether the registrations could be checked; when they could not, the
    // operator decides (a failing check neither blocks nor passes silently).
    bool checkFailed = false;
    bool policyKnown = false;
    try {
        auto readingPolicy = hooks.readPolicy();
        const std::optional<QJsonObject> policyMap = co_await std::move(readingPolicy);
        PixCadastroPolicy policy;
        // A fresh policy is used and cached. Without one the last known policy serves, and only
        // when there is none either does the check count as failed.
        if (policyMap) {
            policy = PixCadastroPolicy::fromJson(policyMap);
            PixCadastroPolicyCache::store(policy);
        } else if (const std::optional<PixCadastroPolicy> known = PixCadastroPolicyCache::lastKnown()) {
            policy = *known;
        } else {
            checkFailed = true;
        }
        // Set before any record is read, so an exception later in the loop leaves it true. That is
        // how the final question tells an unavailable policy from a check that broke afterwards.
        policyKnown = !checkFailed;
        if (!checkFailed) {
            bool edited = false;
            // Each pass reads the records again, so an edit is judged by what was stored and not
            // by what the form displayed. The policy stays the same for all passes.
            for (int pass = 0; pass < kPixGateMaxPasses; ++pass) {
                QList<PixCadastroGateParty> parties;
                if (payee >= 1) {
                    auto reading = hooks.readPayee(payee);
                    const std::optional<QJsonObject> record = co_await std::move(reading);
                    parties.append(pixGateParty(kPixGateKeyBeneficiario, kPixGateRoleBeneficiario, payee, payeeName,
                                                policy, record));
                }
                if (brought >= 1 && !samePerson) {
                    auto reading = hooks.readPayee(brought);
                    const std::optional<QJsonObject> record = co_await std::move(reading);
                    parties.append(
                        pixGateParty(kPixGateKeyTrouxe, kPixGateRoleTrouxe, brought, broughtByName, policy, record));
                }
                QList<PixCadastroGateParty> lacking;
                bool blocking = false;
                for (const PixCadastroGateParty &party : parties) {
                    if (party.gaps.hasAny()) {
                        lacking.append(party);
                        blocking = blocking || party.gaps.hasBlocking();
                    }
                }
                // Also the way out when neither id is given, since parties is then empty. After an
                // edit the outcome is returnToFinalize instead of proceed, so the caller can tell
                // that a registration may have changed while the gate was open.
                if (lacking.isEmpty()) {
                    co_return edited ? PixCadastroGateOutcome::returnToFinalize : PixCadastroGateOutcome::proceed;
                }
                if (!guard) {
                    co_return PixCadastroGateOutcome::cancelled;
                }
                auto showing = hooks.showGaps(guard, lacking, blocking, pass >= 1);
                const std::optional<QString> answer = co_await std::move(showing);
                if (!guard) {
                    co_return PixCadastroGateOutcome::cancelled;
                }
                // "continuar" counts only while nothing blocks. Given with a blocking gap it falls
                // through to the next test, lacks the edit prefix and cancels.
                if (answer && *answer == kPixGateContinuar && !blocking) {
                    co_return PixCadastroGateOutcome::proceed;
                }
                if (!answer || !answer->startsWith(kPixGateEditPrefix)) {
                    co_return PixCadastroGateOutcome::cancelled;
                }
                // "edit:trouxe" loses the five characters of the prefix and leaves "trouxe". A key
                // that matches no lacking party falls back to the first one, which exists because
                // an empty list has already returned.
                const QString key = answer->mid(kPixGateEditPrefix.size());
                PixCadastroGateParty target = lacking.first();
                for (const PixCadastroGateParty &party : lacking) {
                    if (party.key == key) {
                        target = party;
                        break;
                    }
                }
                auto editing = hooks.editPayee(guard, target.id);
                co_await std::move(editing);
                edited = true;
                if (!guard) {
                    co_return PixCadastroGateOutcome::cancelled;
                }
            }
            // Reached when the last pass, number 5 counted from 0, also ended in an edit: the gate
            // cancels instead of opening a seventh dialog.
            co_return PixCadastroGateOutcome::cancelled;
        }
    } catch (const std::exception &error) {
        Logger(u"PixCadastroGate"_s).warning(u"ensurePurchasePixCadastrosOk: "_s, QString::fromUtf8(error.what()));
        checkFailed = true;
    } catch (...) {
        Logger(u"PixCadastroGate"_s).warning(u"ensurePurchasePixCadastrosOk: "_s, u"unknown error"_s);
        checkFailed = true;
    }
    if (!guard) {
        co_return PixCadastroGateOutcome::cancelled;
    }
    const QString message = policyKnown ? kPixGateCheckFailedMessage : kPixGateUncheckedMessage;
    auto asking = hooks.confirmUnchecked(guard, message);
    const bool goOn = co_await std::move(asking);
    // The guard is tested once more because the context can vanish while the question is open; a
    // yes then no longer counts.
    co_return goOn && guard ? PixCadastroGateOutcome::proceed : PixCadastroGateOutcome::cancelled;
}

}  // namespace qv
