#pragma once
// A secret store in memory, for tests: it answers or stays silent as the test decides and counts
// what was asked of it.
#include "platform/secret_store.h"

#include <QMap>

namespace platform {

class Fake_secret_store : public Secret_store {
public:
    explicit Fake_secret_store(bool answers = true) : answers(answers) {}

    Result read(const QString& key, QString& value) override;
    Result write(const QString& key, const QString& value) override;
    Result remove(const QString& key) override;

    bool answers;
    QMap<QString, QString> entries;
    int calls = 0;
};

}  // namespace platform
