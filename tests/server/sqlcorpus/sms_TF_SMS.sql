-- SMS settings
-- expect: query
select * from SMS_SYS
GO
-- save the SMS account after sign-in
-- expect: exec
update SMS_SYS set SMS_Name='cr8800',SMS_Pass='pa''ss1',net=1
GO
-- switch hysr on
-- expect: exec
update SMS_SYS set hysr=-1
GO
-- switch hyjf off
-- expect: exec
update SMS_SYS set hyjf=0
GO
-- switch hyxf on
-- expect: exec
update SMS_SYS set hyxf=-1
GO
-- switch dhjf off
-- expect: exec
update SMS_SYS set dhjf=0
GO
-- switch Auto_dl on
-- expect: exec
update SMS_SYS set Auto_dl=-1
GO
-- save the birthday template
-- expect: exec
update SMS_SYS set hysr_nr='尊敬的<会员姓名>，今天是您的生日，祝您生日快乐！'
GO
-- save the recharge template
-- expect: exec
update SMS_SYS set hyjf_nr='<会员姓名>您好，您于<当前日期>交费<交费金额>元，卡内余额<卡内余额>元。'
GO
-- save the consumption template with a quote
-- expect: exec
update SMS_SYS set hyxf_nr='Dear <会员姓名>, you''ve spent <消费金额> yuan; balance <卡内余额>.'
GO
-- save the exchange template (may contain #)
-- expect: exec
update SMS_SYS set dhjf_nr='<会员姓名>兑换<兑换积分>分 #积分商城'
GO
-- members for group sending with search text
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz from Member where M_State=0 and (M_id like '%O''Brien%' or M_Name like '%O''Brien%' or M_Shorthand like '%O''Brien%' or m_tel like '%O''Brien%') order by Add_Data desc
GO
-- members for group sending, empty search
-- expect: query
select M_id,Use_ID,M_Name,Add_Data,C_R_Name,C_B_Name,C_D_Name,M_Integral,M_Introducer,M_Money,M_Consume,M_Degree,M_Pass,AutoUp,M_State,End_Data,M_Sex,BirState,M_Birthday,M_Tel,M_Credentials,M_Address,M_Bz from Member where M_State=0 order by Add_Data desc
GO
-- sent messages with filter text
-- expect: query
select * from SMS_Record where left(Date_Time,10)>='2026-12-01' and left(Date_Time,10)<='2026-12-01' and (tel like '%139%' or nr like '%139%') order by id desc
GO
-- sent messages, empty filter
-- expect: query
select * from SMS_Record where left(Date_Time,10)>='2000-01-01' and left(Date_Time,10)<='2026-12-01' order by id desc
GO
-- clear all sent messages
-- expect: exec
delete from SMS_Record
GO
