/*
 * Reads in two rounds over one shared result: first the picture lists of all lines, then the
 * downloads those lists name, both through the same small worker pool. The second round is built
 * only after the first has ended, because its jobs are indexed by the addresses the first one
 * stored. Each job writes to its own position instead of appending, so the order in which answers
 * arrive does not show in the returned map.
 */
#include "presentation/features/sales/balanceiro/controller/balanceiro_carga_fotos_loader.h"

#include "infrastructure/sales/sales_local_data_source_saidas_carga.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_carga_operacoes.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using Job = std::function<QCoro::Task<>()>;

// Jobs taken in order by a fixed number of workers; the first failure stops
// the jobs not yet started and is passed on once every started one ended.
struct JobQueue {
    QList<Job> jobs;
    qsizetype next = 0;
    std::exception_ptr failure;
};

// The index is read and advanced with no co_await in between, so workers resumed on one thread
// cannot take the same job. There is no lock for use from several threads.
QCoro::Task<> worker(std::shared_ptr<JobQueue> queue) {
    while (queue->next < queue->jobs.size()) {
        // A lambda coroutine reads its captures from the closure object, so this copy has to live
        // until the job has ended.
        const Job job = queue->jobs.at(queue->next++);
        try {
            QCoro::Task<> running = job();
            co_await std::move(running);
        } catch (...) {
            if (!queue->failure) {
                queue->failure = std::current_exception();
            }
            // Moving the index to the end makes the other workers leave their loop after the job
            // they are on.
            queue->next = queue->jobs.size();
        }
    }
}

QCoro::Task<> runAtMost(QList<Job> jobs, int limit) {
    auto queue = std::make_shared<JobQueue>();
    queue->jobs = std::move(jobs);
    // With a limit of 4 and 2 jobs, 2 workers start; a limit of 0 still gives one; no jobs gives
    // none and the call ends at once.
    const qsizetype workers = std::min<qsizetype>(std::max(1, limit), queue->jobs.size());
    std::vector<QCoro::Task<>> running;
    running.reserve(static_cast<size_t>(workers));
    for (qsizetype i = 0; i < workers; ++i) {
        running.push_back(worker(queue));
    }
    // QCoro tasks start when called, so the workers already run side by side here. They keep job
    // failures in the queue, so a failed job does not cut this loop short.
    for (QCoro::Task<> &task : running) {
        co_await std::move(task);
    }
    if (queue->failure) {
        std::rethrow_exception(queue->failure);
    }
}

// What the listings and downloads write into; shared with the jobs, which may
// outlive a caller that gave up.
struct Leitura {
    QList<qint64> ids;
    QList<QStringList> enderecos;  // per line, the pictures with an address
    QList<QList<FotoCargaDetalhe>> fotos;
};

}  // namespace

QCoro::Task<FotosCargaPorLinha> carregarFotosLinhasCarga(SalesLocalDataSource source, QList<QJsonObject> linhas,
                                                         int simultaneas) {
    auto leitura = std::make_shared<Leitura>();
    for (const QJsonObject &linha : std::as_const(linhas)) {
        const qint64 id = balanceiro_carga::toInt(linha.value(u"id"_s));
        if (id >= 1) {
            leitura->ids.append(id);
        }
    }
    leitura->enderecos.resize(leitura->ids.size());
    leitura->fotos.resize(leitura->ids.size());

    QList<Job> listagens;
    for (qsizetype i = 0; i < leitura->ids.size(); ++i) {
        listagens.append([source, leitura, i]() mutable -> QCoro::Task<> {
            auto listing = source.listSaidaCargaImagens(leitura->ids.at(i));
            const QList<QJsonObject> imagens = co_await std::move(listing);
            QStringList enderecos;
            for (const QJsonObject &imagem : imagens) {
                const QJsonValue url = imagem.value(u"content_url"_s);
                const QString texto = url.isString() ? url.toString() : QString();
                if (!texto.isEmpty()) {
                    enderecos.append(texto);
                }
            }
            leitura->enderecos[i] = enderecos;
            // One place per kept address, ready for the downloads to assign by index: three
            // pictures, one without an address, give two places.
            leitura->fotos[i].resize(enderecos.size());
        });
    }
    QCoro::Task<> listing = runAtMost(std::move(listagens), simultaneas);
    co_await std::move(listing);

    QList<Job> downloads;
    for (qsizetype i = 0; i < leitura->ids.size(); ++i) {
        for (qsizetype j = 0; j < leitura->enderecos.at(i).size(); ++j) {
            downloads.append([source, leitura, i, j]() mutable -> QCoro::Task<> {
                auto reading = source.fetchAuthenticatedImageBytes(leitura->enderecos.at(i).at(j));
                std::optional<QByteArray> bytes = co_await std::move(reading);
                leitura->fotos[i][j] = FotoCargaDetalhe{std::move(bytes)};
            });
        }
    }
    QCoro::Task<> downloading = runAtMost(std::move(downloads), simultaneas);
    co_await std::move(downloading);

    FotosCargaPorLinha porLinha;
    for (qsizetype i = 0; i < leitura->ids.size(); ++i) {
        // When two lines carry the same id, the later one's photos replace the earlier one's.
        porLinha.insert(leitura->ids.at(i), leitura->fotos.at(i));
    }
    co_return porLinha;
}

QList<QByteArray> fotosComBytes(const QList<FotoCargaDetalhe> &fotos) {
    QList<QByteArray> bytes;
    for (const FotoCargaDetalhe &foto : fotos) {
        if (foto.bytes && !foto.bytes->isEmpty()) {
            bytes.append(*foto.bytes);
        }
    }
    return bytes;
}

}  // namespace qv
