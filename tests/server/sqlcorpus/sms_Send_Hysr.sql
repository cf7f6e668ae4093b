-- members to greet, birthdays 3 days ahead
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='12-01' and M_Birthday<='12-04' and (SrSMS_ZT<>'2026' or SrSMS_ZT is null) union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='10-22' and M_Birthday<='10-25' and (SrSMS_ZT<>'2026' or SrSMS_ZT is null)
GO
-- members to greet, birthdays today only
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='12-01' and M_Birthday<='12-01' and (SrSMS_ZT<>'2026' or SrSMS_ZT is null) union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='10-22' and M_Birthday<='10-22' and (SrSMS_ZT<>'2026' or SrSMS_ZT is null)
GO
-- mark the birthday greeting as sent this year
-- expect: exec
update Member set SrSMS_ZT='2026' where M_ID='00012'
GO
-- members to greet over the year's end, 5 days ahead from 12-30: each part of the window with its year
-- expect: query
select M_id,M_Name,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member where BirState=0 and M_Birthday<>'' and ((M_Birthday>='12-30' and M_Birthday<='12-31' and (SrSMS_ZT<>'2026' or SrSMS_ZT is null)) or (M_Birthday>='01-01' and M_Birthday<='01-04' and (SrSMS_ZT<>'2027' or SrSMS_ZT is null))) union all select M_id,M_Name,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,M_Tel,M_Money,M_Consume,M_Integral from Member where BirState=1 and M_Birthday<>'' and ((M_Birthday>='11-21' and M_Birthday<='11-22' and (SrSMS_ZT<>'2026' or SrSMS_ZT is null)) or (M_Birthday>='11-23' and M_Birthday<='11-26' and (SrSMS_ZT<>'2027' or SrSMS_ZT is null)))
GO
