#pragma once

// The third tab of the scale-operator section, "Operações finalizadas": the
// finished weighing operations mixed with the finished loads, newest first,
// with a search field and a menu per row, and above them the operations that
// wait for a complement ("Aguardando complemento"), which can be finalized or
// reopened from there.
//
// The section builds the tab once, when the section opens (its loaders run at
// the opening and the cancel of the current operation deletes through it),
// and keeps it for as long as it is shown; the list is drawn through a model,
// so an unseen tab costs nothing but its two lists.
//
// The loaders never fail: a service that cannot be reached gives an empty
// list. Each list applies only the answer of its newest load, which also
// clears the loading flag, so an older answer never brings back a deleted or
// locked code. Every action ends quietly when the section has been closed
// while it waited; outcomes and refusals are notices of the section.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

class BalanceiroSection;

class BalanceiroOperacoesFinalizadasTab : public QWidget {
    Q_OBJECT

public:
    explicit BalanceiroOperacoesFinalizadasTab(BalanceiroSection &section, QWidget *parent = nullptr);
    ~BalanceiroOperacoesFinalizadasTab() override;

    // Reloads the finished entries: up to 100 finalized weighing operations
    // and the finished loads built from the load exits, newest first. Called
    // when the section opens, whenever this tab becomes the selected one,
    // after a load is registered or cancelled, after a finalize and after a
    // deletion.
    QCoro::Task<> carregarOperacoesFinalizadas();
    // Reloads the locked operations (empty without "balanceiro.listar_trancadas"
    // or full access, and on any failure).
    QCoro::Task<> carregarOperacoesTrancadas();
    // Both, without waiting for either (the refresh button).
    void recarregar();

    // Deletes a weighing operation by its code, asking first unless
    // skipConfirmation (the cancel of the current operation asks its own
    // question). When the code is the section's current operation, that
    // operation is dropped and the first tab is emptied. True when the service
    // deleted it.
    QCoro::Task<bool> excluirOperacaoPorCodigo(QString codigo, bool skipConfirmation);
    // Drops every finished entry with that code (trimmed, upper case).
    void removerOperacaoLocal(const QString &codigo);
    // Fetches an operation and prints its list of weighings.
    QCoro::Task<> imprimirListaPesagensOperacaoPorCodigo(QString codigo);

    // A locked operation finalized from the list, by the employee picked.
    QCoro::Task<> finalizarPesagemTrancadaDaLista(QJsonObject operacao);
    // A locked operation reopened by the employee picked, after the user typed
    // the code drawn for it; it becomes the section's current operation and
    // the section goes back to its first tab.
    QCoro::Task<> solicitarReabrirPesagem(QJsonObject operacao);

    // What the tab shows (as loaded last).
    QList<QJsonObject> operacoesFinalizadas() const;
    QList<QJsonObject> operacoesTrancadas() const;
    bool carregando() const;
    // This computer's machine identifier, resolved by the finished loader and
    // kept for the status labels of the loads.
    QString machineId() const;

signals:
    // The lists or the loading flag changed.
    void changed();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qv
