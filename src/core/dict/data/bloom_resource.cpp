#include "core/dict/data/bloom_resource.h"

#include "core/dict/bloom/bloom_file.h"

#include <QFile>

void load_builtin_bloom_filter(bloom_filter& filter)
{
    // The resource lives in this library; naming it here links it into every program that loads it.
    Q_INIT_RESOURCE(citiao);
    filter = bloom_filter();
    QFile file("://citiao.bloom");
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return;
    const QByteArray bytes = file.readAll();
    load_bloom_filter(bytes.toStdString(), filter);
}
