// The tools' texts decoded with Qt's decoders.
#include "tool_output.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

std::u16string DecodeToolText(std::string_view bytes)
{
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // The error is known only after decoding. Where Qt offers no CP932 decoder, the UTF-8 attempt
    // stands, with replacement characters for the bad bytes.
    if (utf8.hasError()) {
        QStringDecoder shiftJis("CP932", QStringDecoder::Flag::Stateless);
        if (shiftJis.isValid())
            text = shiftJis.decode(data);
    }
    return text.toStdU16String();
}
