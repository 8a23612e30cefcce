#include "apiTicket.h"

#include "contentBounds.h"

namespace API {

using namespace Read;

template<> TicketFollow fromJson<TicketFollow>(const QJsonObject &o)
{
    TicketFollow r;
    r.id = int32(o[QStringLiteral("id")]);
    r.ticket_id = int32(o[QStringLiteral("ticket_id")]);
    r.from = text(o[QStringLiteral("from")]);
    r.type = int32(o[QStringLiteral("type")]);
    r.content = text(o[QStringLiteral("content")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    return r;
}

template<> Ticket fromJson<Ticket>(const QJsonObject &o)
{
    Ticket r;
    r.id = int32(o[QStringLiteral("id")]);
    r.user_id = int32(o[QStringLiteral("user_id")]);
    r.title = text(o[QStringLiteral("title")]);
    r.description = text(o[QStringLiteral("description")]);
    r.status = int32(o[QStringLiteral("status")]);
    r.follow = list<TicketFollow>(o[QStringLiteral("follow")], ContentBounds::MaxThreadMessages, Keep::Last);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    return r;
}

template<> CreateFollowResponse fromJson<CreateFollowResponse>(const QJsonObject &o)
{
    CreateFollowResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    r.data = fromJson<TicketFollow>(o[QStringLiteral("data")].toObject());
    return r;
}

template<> Announcement fromJson<Announcement>(const QJsonObject &o)
{
    Announcement r;
    r.id = int32(o[QStringLiteral("id")]);
    r.title = text(o[QStringLiteral("title")]);
    r.content = text(o[QStringLiteral("content")]);
    r.show = flag(o[QStringLiteral("show")]);
    r.pinned = flag(o[QStringLiteral("pinned")]);
    r.popup = flag(o[QStringLiteral("popup")]);
    r.created_at = timestamp(o[QStringLiteral("created_at")]);
    r.updated_at = timestamp(o[QStringLiteral("updated_at")]);
    return r;
}

template<> AnnouncementListResponse fromJson<AnnouncementListResponse>(const QJsonObject &o)
{
    AnnouncementListResponse r;
    r.msg = message(o[QStringLiteral("msg")]);
    const QJsonObject data = o[QStringLiteral("data")].toObject();
    r.total = int32(data[QStringLiteral("total")]);
    r.announcements
        = list<Announcement>(data[QStringLiteral("announcements")], ContentBounds::MaxAnnouncements);
    return r;
}

} // namespace API
