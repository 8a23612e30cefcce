.pragma library
.import "announcementContent.js" as AnnouncementContent
.import "planFigures.js" as PlanFigures

// Pure rules of the support pages: which tickets a tab shows, how a ticket's status reads, the
// conversation of a ticket and the sizes of its bubbles, and the title of an announcement row.

// The backend's status of a closed ticket; the tab of the other tickets is -2 on the page.
const closedStatus = 4;
const activeTab = -2;

// The status the ticket handler is asked for on a tab: the closed list by its status, the
// active tab without one (-1), which the backend answers with every ticket that is not closed.
function backendStatus(statusFilter) {
    return statusFilter === closedStatus ? closedStatus : -1;
}

// The tickets of `tickets` (the handler's current list, in its order) that belong to the tab.
// Right after a tab change the handler may still hold the other tab's list; this keeps the
// wrong half out until the right list arrives.
function visibleTickets(tickets, statusFilter) {
    const shown = [];
    for (let i = 0; i < tickets.length; ++i) {
        const item = tickets[i];
        const status = item ? Number(item.status) : NaN;
        if ((statusFilter === activeTab && status !== closedStatus) || status === statusFilter)
            shown.push(item);
    }
    return shown;
}

// "pending", "closed" or "unknown": which label and colour a status takes. A status the page
// does not know (a missing one included) reads as still loading.
function statusTone(status) {
    const value = Number(status);
    if (value === 1 || value === 2)
        return "pending";
    if (value === closedStatus)
        return "closed";
    return "unknown";
}

function statusKey(status) {
    const tone = statusTone(status);
    return tone === "pending" ? "status_pending" : tone === "closed" ? "status_closed" : "loading";
}

// Only an inline bitmap is ever shown for an image reply: a remote or local address in a reply
// would make the client fetch whatever the sender names, and an SVG would name files.
function isImageAddress(content) {
    return typeof content === "string" && AnnouncementContent.isInlineImage(content);
}

// When a message was written, as the plan cards write a date ("2025-03-07 09:05 UTC+8"), for
// screen readers (the thread shows no time); "" when the record has none.
function messageTime(createdAt) {
    const text = PlanFigures.formatExpiry(createdAt === undefined || createdAt === null ? 0 : createdAt);
    return text === PlanFigures.unknownFigure ? "" : text;
}

// The messages of a ticket's thread, oldest first: the opening text (the user's own) when there
// is one, then every reply as the handler gives them.
function conversation(detail, follows) {
    const messages = [];
    const opening = detail && detail.content !== undefined && detail.content !== null ? String(detail.content) : "";
    if (opening !== "")
        messages.push({ fromAdmin: false, imageMessage: false, content: opening, time: messageTime(detail.created_at) });
    const replies = follows || [];
    for (let i = 0; i < replies.length; ++i) {
        const reply = replies[i] || {};
        messages.push({
            fromAdmin: reply.is_admin === true,
            imageMessage: Number(reply.type) === 2,
            content: reply.content === undefined || reply.content === null ? "" : String(reply.content),
            time: messageTime(reply.created_at)
        });
    }
    return messages;
}

function sameMessage(a, b) {
    return a.fromAdmin === b.fromAdmin && a.imageMessage === b.imageMessage && a.content === b.content
        && a.time === b.time;
}

// How many messages at the start of two threads are the same. A refresh that only adds replies
// keeps the messages already shown (and their decoded images) in place.
function sharedPrefixLength(shown, fresh) {
    const limit = Math.min(shown.length, fresh.length);
    let n = 0;
    while (n < limit && sameMessage(shown[n], fresh[n]))
        ++n;
    return n;
}

function maxBubbleWidth(threadWidth) {
    return Math.max(140, 0.78 * threadWidth);
}

// An image bubble: at most 360 wide, 0.72 as high as wide but between 180 and 300.
function imageBubbleSize(maxWidth) {
    const width = Math.min(maxWidth, 360);
    return { width: width, height: Math.min(300, Math.max(180, 0.72 * width)) };
}

// The text of an announcement row: its title trimmed, else `word` (the translated
// "Announcement") and the row's 1-based position.
function announcementTitle(item, index, word) {
    return AnnouncementContent.title(item, word + " " + (index + 1));
}
