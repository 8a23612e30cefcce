#pragma once

#include "apiCommon.h"

// Records of support tickets with their threads, and of announcements. Times out of their range
// read as invalid (apiCommon.h).
namespace API {

struct TicketFollow
{
    int id = 0;
    int ticket_id = 0;
    QString from; // "User" for the client's own messages
    int type = 0; // 1 text, 2 image (content is a data URL)
    QString content;
    qint64 created_at = 0;
};

struct Ticket
{
    int id = 0;
    int user_id = 0;
    QString title;
    QString description;
    int status = 0;
    std::vector<TicketFollow> follow;
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

struct CreateFollowResponse
{
    QString msg;
    TicketFollow data;
};

struct Announcement
{
    int id = 0;
    QString title;
    QString content;
    bool show = false;
    bool pinned = false;
    bool popup = false;
    qint64 created_at = 0;
    qint64 updated_at = 0;
};

struct AnnouncementListResponse
{
    QString msg;
    int total = 0; // data.total
    std::vector<Announcement> announcements; // data.announcements
};

template<> TicketFollow fromJson<TicketFollow>(const QJsonObject &object);
template<> Ticket fromJson<Ticket>(const QJsonObject &object);
template<> CreateFollowResponse fromJson<CreateFollowResponse>(const QJsonObject &object);
template<> Announcement fromJson<Announcement>(const QJsonObject &object);
template<> AnnouncementListResponse fromJson<AnnouncementListResponse>(const QJsonObject &object);

} // namespace API
