-- log entries containing a quoted text
-- expect: query
select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between '2026-11-01 00:00:00' and '2026-12-01 23:59:59') and ( Content like '%O''Brien%') order by Log_Time desc
GO
-- log entries, empty content filter
-- expect: query
select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between '2026-11-01 00:00:00' and '2026-12-01 23:59:59') and ( Content like '%%') order by Log_Time desc
GO
-- clear the whole log
-- expect: exec
delete from Log_Work
GO
-- log entries containing a percent sign and an underscore, matched literally
-- expect: query
select id,Log_Time,Content,U_Name from Log_Work where (Log_Time between '2026-11-01 00:00:00' and '2026-12-01 23:59:59') and (Content like '%50\%\_a%' escape '\') order by Log_Time desc,id desc
GO
