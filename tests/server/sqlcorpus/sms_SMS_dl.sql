-- SMS account, switches and templates
-- expect: query
select * from SMS_SYS
GO
