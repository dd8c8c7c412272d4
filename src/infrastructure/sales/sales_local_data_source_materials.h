#pragma once

// The material catalogue: the catalogue read, creating, repricing, activating
// and deleting materials, their pictures, and the download of pictures the
// service gives only to a logged-in session.
//
// The catalogue read never fails: anything wrong gives an empty list, except a
// lost connection when throwOnNetworkError asks for it. The writes answer true
// or false and never throw.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/material_item.h"

namespace qv {

struct SalesLocalDataSource::FetchMaterialsOptions {
    int limit = 250;
    bool onlyActive = false;
    std::optional<QString> search;
    bool throwOnNetworkError = false;
    // A read that must hold the whole catalogue (price tables, the operation
    // window's list): it asks with a limit the catalogue cannot fill (at least
    // 1000, whatever `limit` says) and, while an answer fills the limit it was
    // asked with, asks again with a four times larger one, up to 16000.
    bool whole = false;
};

// What one catalogue read gave.
struct SalesLocalDataSource::MaterialCatalogue {
    QList<MaterialItem> materials;
    // The service answered with a list (an empty catalogue is an answer).
    bool answered = false;
    // The answer held fewer rows than the limit asked for, so no material was
    // left out. False when the service did not answer.
    bool complete = false;
};

// Which material a write is about: the service finds it by its code, else by
// its id, else by its name (the first of them that is not blank).
struct SalesLocalDataSource::MaterialRef {
    QString code;
    QString materialId;
    QString name;
};

struct SalesLocalDataSource::NewMaterial {
    QString category;
    QString code;
    QString name;
    QString unit;
    double purchasePrice = 0;
    double salePrice = 0;
    QString status;
    double quantity = 0;
    // With at least one byte the material is sent as a form with its picture.
    QByteArray imageBytes;
    QString imageFilename;   // "material.jpg" when empty
    QString imageMimeType;   // "image/jpeg" when empty
    // One key per material to create, the same on its retries (an upload of a
    // material made offline); empty lets the client make one per request.
    QString idempotencyKey;
};

struct SalesLocalDataSource::MaterialImageUpload {
    QByteArray bytes;
    QString code;
    QString fileName;
    std::optional<QString> materialId;
    QString name;
    QString contentType;
};

}  // namespace qv
