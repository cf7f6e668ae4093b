-- record a consumption notice
-- expect: exec
 insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values('2026-12-01 10:15:32','13905712345','尊敬的O''Brien，您本次消费128.5元，卡内余额371.5元。','','发送完成！','李收银',1,'会员消费')
GO
-- record a group message to three numbers (numbers one per line)
-- expect: exec
 insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values('2026-12-01 10:15:32','13905712345
13805712345
15905712345','元旦全场八折，欢迎光临！','','部分号码或全部号码群发被拒绝！
发送失败的号码：
15905712345','李收银',1,'自定义发送')
GO
-- record a birthday greeting that failed
-- expect: exec
 insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values('2026-12-01 10:15:32','13905712345','祝张三生日快乐！','','用户未登录！','admin',1,'生日提醒')
GO
