-- daily reminder list, birthdays 3 days ahead
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content,M_Tel from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='12-01' and M_Birthday<='12-04' union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content,M_Tel from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='10-22' and M_Birthday<='10-25' union all select Member.M_id,M_Name,'一次性提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=0 and left(Remind_DateTime,10)='2026-12-01' union all select Member.M_id,M_Name,'每日提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=1 union all select Member.M_id,M_Name,'每月提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=2 and left(Remind_DateTime,2)='01' union all select Member.M_id,M_Name,'每年提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=3 and left(Remind_DateTime,5)='12-01'
GO
-- daily reminder list on 2026-12-30, birthday window across the new year
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,'会员生日提前5天提醒' as Remind_Content,M_Tel from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='12-30' and M_Birthday<='01-04' union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,'会员生日提前5天提醒' as Remind_Content,M_Tel from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='11-21' and M_Birthday<='11-26' union all select Member.M_id,M_Name,'一次性提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=0 and left(Remind_DateTime,10)='2026-12-30' union all select Member.M_id,M_Name,'每日提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=1 union all select Member.M_id,M_Name,'每月提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=2 and left(Remind_DateTime,2)='30' union all select Member.M_id,M_Name,'每年提醒' as lx,Remind_bz,Remind_Content,M_Tel from Member,M_Remind where Member.M_id=M_Remind.M_id and Remind_Type=3 and left(Remind_DateTime,5)='12-30'
GO
-- show daily reminders at start-up: on
-- expect: exec
update Sys_Setup set Everyday=-1
GO
-- show daily reminders at start-up: off
-- expect: exec
update Sys_Setup set Everyday=0
GO
