-- add a one-time reminder with a quoted content
-- expect: exec
insert into M_Remind(M_id,Remind_DateTime,Remind_Type,Remind_bz,Remind_Content) values('00012','2026-12-05 09:30',0,'2026-12-05 09:30','给O''Brien回电话')
GO
-- add a daily reminder
-- expect: exec
insert into M_Remind(M_id,Remind_DateTime,Remind_Type,Remind_bz,Remind_Content) values('00012','18:00',1,'18:00','提醒会员取衣服')
GO
-- add a monthly reminder
-- expect: exec
insert into M_Remind(M_id,Remind_DateTime,Remind_Type,Remind_bz,Remind_Content) values('00012','05 09:30',2,'05号09:30','每月保养')
GO
-- add a yearly reminder
-- expect: exec
insert into M_Remind(M_id,Remind_DateTime,Remind_Type,Remind_bz,Remind_Content) values('00012','12-24 20:00',3,'12月24号20:00','平安夜问候')
GO
-- edit a reminder
-- expect: exec
update M_Remind set Remind_DateTime='15 10:00',Remind_Type=2,Remind_bz='15号10:00',Remind_Content='It''s time: 续卡' where id=17
GO
