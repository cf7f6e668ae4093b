#include "devices/cupsqueue.h"

#include <algorithm>
#include <cups/cups.h>
#include <memory>
#include <sys/socket.h>

namespace vs::devices {

namespace {

constexpr int connectTimeoutMs = 3000;
// How long the scheduler may stay silent in the middle of an answer.
constexpr double answerTimeoutSeconds = 5.0;
constexpr qsizetype blockSize = 8192;

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

// Called by libcups when the scheduler stays silent too long: give up instead of waiting again.
int giveUpWhenSilent(http_t*, void*) {
    return 0;
}

Connection connectToScheduler() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                connectTimeoutMs, nullptr);
    if (http) httpSetTimeout(http, answerTimeoutSeconds, giveUpWhenSilent, nullptr);
    return Connection(http);
}

RawPrintResult failed(const QString& reason) {
    return {false, reason};
}

QString httpError(const char* step, http_status_t status) {
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(httpStatus(status)));
}

bool answeredOk(ipp_status_t status) {
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppAnswer = std::unique_ptr<ipp_t, IppDeleter>;

// Asks the scheduler on this connection only. (libcups' own job and destination calls also ask
// the default scheduler on a connection of their own, without our time limit: a hung scheduler
// would hold them for minutes.)
IppAnswer ask(http_t* http, ipp_t* request, const char* resource) {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    IppAnswer answer(cupsDoRequest(http, request, resource));
    if (answer && !answeredOk(ippGetStatusCode(answer.get()))) answer.reset();
    return answer;
}

// The new job's id, 0 when the scheduler refused (an unknown queue among others).
int createJob(http_t* http, const QByteArray& queue, const QByteArray& title) {
    const QByteArray resource = "/printers/" + queue;
    char uri[HTTP_MAX_URI];
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                    resource.constData());
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    const IppAnswer answer = ask(http, request, resource.constData());
    ipp_attribute_t* id = answer ? ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    return id ? ippGetInteger(id, 0) : 0;
}

QStringList queueNames(http_t* http) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    const IppAnswer answer = ask(http, request, "/");
    QStringList names;
    if (!answer) return names;
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
         attribute = ippNextAttribute(answer.get())) {
        if (qstrcmp(ippGetName(attribute), "printer-name") == 0 &&
            ippGetValueTag(attribute) == IPP_TAG_NAME) {
            names << QString::fromUtf8(ippGetString(attribute, 0, nullptr));
        }
    }
    return names;
}

// libcups leaves its last status at success when the scheduler fell silent.
QString cupsError(const char* step) {
    const QString text = answeredOk(cupsLastError()) ? QStringLiteral("the print scheduler did not answer")
                                                     : QString::fromUtf8(cupsLastErrorString());
    return QStringLiteral("%1: %2").arg(QLatin1String(step), text);
}

// Sends the bytes as the job's one and last document; an empty text when the scheduler took them.
QString sendDocument(http_t* http, const char* queue, int job, const char* title, const QByteArray& bytes) {
    const http_status_t started = cupsStartDocument(http, queue, job, title, CUPS_FORMAT_RAW, 1);
    if (started != HTTP_STATUS_CONTINUE) return httpError("starting the document", started);
    for (qsizetype at = 0; at < bytes.size(); at += blockSize) {
        const auto length = static_cast<size_t>(std::min(blockSize, bytes.size() - at));
        const http_status_t written = cupsWriteRequestData(http, bytes.constData() + at, length);
        if (written != HTTP_STATUS_CONTINUE) return httpError("sending the receipt", written);
    }
    if (!answeredOk(cupsFinishDocument(http, queue))) return cupsError("finishing the document");
    return {};
}

// On a fresh connection: the one that failed may be in the middle of a request.
void cancelJob(const char* queue, int job) {
    if (Connection http = connectToScheduler()) cupsCancelJob2(http.get(), queue, job, 0);
}

} // namespace

QStringList CupsQueues::printers() {
    const Connection http = connectToScheduler();
    if (!http) return {};
    QStringList names = queueNames(http.get());
    names.sort();
    return names;
}

RawPrintResult CupsQueues::print(const QString& queue, const QString& documentName, const QByteArray& bytes) {
    if (queue.isEmpty()) return failed(QStringLiteral("no print queue chosen"));
    const Connection http = connectToScheduler();
    if (!http) {
        return failed(
            QStringLiteral("cannot reach the print scheduler at %1").arg(QString::fromUtf8(cupsServer())));
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray title = documentName.toUtf8();
    // An unknown queue is refused here, before anything exists on the scheduler.
    const int job = createJob(http.get(), name, title);
    if (job == 0) return failed(cupsError("creating the job"));
    const QString problem = sendDocument(http.get(), name.constData(), job, title.constData(), bytes);
    if (problem.isEmpty()) return {true, {}};
    cancelJob(name.constData(), job);
    return failed(problem);
}

} // namespace vs::devices
