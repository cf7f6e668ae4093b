-- all reminders of today
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='12-01' and M_Birthday<='12-04' union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,'会员生日提前3天提醒' as Remind_Content from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='10-22' and M_Birthday<='10-25' union all select Member.M_id,M_Name,'一次性提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=0 and left(Remind_DateTime,10)='2026-12-01' union all select Member.M_id,M_Name,'每日提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=1 union all select Member.M_id,M_Name,'每月提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=2 and left(Remind_DateTime,2)='01' union all select Member.M_id,M_Name,'每年提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=3 and left(Remind_DateTime,5)='12-01'
GO
-- birthdays within 7 days
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,'会员生日提前7天提醒' as Remind_Content from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='12-01' and M_Birthday<='12-08' union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,'会员生日提前7天提醒' as Remind_Content from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='10-22' and M_Birthday<='10-29'
GO
-- one-time reminders between two dates
-- expect: query
select Member.M_id,M_Name,'一次性提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=0 and left(Remind_DateTime,10)>='2026-12-01' and left(Remind_DateTime,10)<='2026-12-07'
GO
-- daily reminders between two times
-- expect: query
select Member.M_id,M_Name,'每日提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=1 and Remind_DateTime>='00:00' and Remind_DateTime<='23:59'
GO
-- monthly reminders between two days
-- expect: query
select Member.M_id,M_Name,'每月提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=2 and left(Remind_DateTime,2)>='01' and left(Remind_DateTime,2)<='15'
GO
-- yearly reminders between two month-days
-- expect: query
select Member.M_id,M_Name,'每年提醒' as lx,Remind_bz,Remind_Content from Member,M_Remind where Member.m_id=M_Remind.m_id and Remind_Type=3 and left(Remind_DateTime,5)>='12-01' and left(Remind_DateTime,5)<='12-31'
GO
-- maintenance member list, empty text
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc from Member where 0=0  and M_State=0 order by Add_Data desc
GO
-- maintenance member list with a quoted text
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz,C_Name,ygmc from Member where 0=0  and (M_id like '%D''Arcy%' or M_Name like '%D''Arcy%' or M_Shorthand like '%D''Arcy%' or M_Tel like '%D''Arcy%') and M_State=0 order by Add_Data desc
GO
-- reminders of the current member
-- expect: query
select * from M_Remind where M_id='00012'
GO
-- delete a reminder
-- expect: exec
delete from M_Remind where id=17
GO
